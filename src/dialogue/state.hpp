#pragma once

namespace pondera {

// The dialogue's states; each stage runs one and names the next.
enum class State { Banner, AskRadius, Instructions, AskEntry, TableEnd, Report, AskQuery, Stopped };

}  // namespace pondera
