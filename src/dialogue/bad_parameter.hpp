#pragma once
// The dialogue's one message: the answer to every value out of range.

namespace pondera {

// The record " bad parameter", one output operation.
void writeBadParameter();

}  // namespace pondera
