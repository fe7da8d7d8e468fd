/*
 * Runs the density table's part of the dialogue as handlers that each return the state to enter
 * next. The instructions are printed and the table is started before the first prompt; the prompt
 * state then returns itself after each accepted pair. It leaves when the reader returns false, the
 * table is full or a pair is rejected, and the end handler picks the report or the radius prompt.
 */
#include "dialogue/table_stage.hpp"

#include "console/reader.hpp"
#include "console/writer.hpp"
#include "dialogue/bad_parameter.hpp"

namespace pondera {

void writeInstructions() {
    ConsoleWriter& writer = consoleWriter();
    writer.endRecord();
    writer.putText(" You must specify the density (D) of the body as a function of the local radius");
    writer.endRecord();
    writer.putText(" (r).   You  can  specify  from  1  to  ");
    writer.putInteger(kTableSize);
    writer.putText(" values of (r) and (D).  When you are");
    writer.endRecord();
    for (const char* line : {
             " through enter \"NO\".  If you want constant density, just enter one  value.   In",
             " that  case (r) does not matter;  but you do need to put something, so just use",
             " zero.  For instance, the average density of the earth is 5519.   If  you  want",
             " constant  density, specify \"0,5519\" (without the quotes, comma is optional) on",
             " the first line and \"NO\" on the next.  If you want to quit or change (R),  just",
             " enter \"NO\" the first time.",
         }) {
        writer.putText(line);
        writer.endRecord();
    }
    writer.finish();
}

State runInstructions(BodyModelCommon& table) {
    writeInstructions();
    startTable(table);
    return State::AskEntry;
}

State runAskEntry(BodyModelCommon& table) {
    ConsoleWriter& writer = consoleWriter();
    writer.putText(" (NO after last entry or to change R) enter r,D ");
    writer.finishOpen();
    // Reads into the shared holders, not fresh locals, so a value the reader leaves alone is still
    // the one from an earlier prompt.
    if (!consoleReader().readNumbers(entryHolders.radius, entryHolders.density)) {
        return State::TableEnd;
    }
    switch (acceptEntry(table, entryHolders.radius, entryHolders.density)) {
    case EntryResult::Rejected:
        writeBadParameter();
        // Going back to the instructions also runs startTable again before the next prompt.
        return State::Instructions;
    case EntryResult::Full:
        return State::TableEnd;
    case EntryResult::Accepted:
        break;
    }
    return State::AskEntry;
}

// NO at the first prompt leaves the table empty, finishTable returns false, and the dialogue asks
// for R again.
State runTableEnd(BodyModelCommon& table) { return finishTable(table) ? State::Report : State::AskRadius; }

}  // namespace pondera
