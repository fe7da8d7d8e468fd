/*
 * Collects the density table and prepares it for the computations. Entries are stored in the order
 * typed, with tableLoop holding the next 1-based position; finishTable then sorts the radii and
 * lines the densities up with them. The run functions are the driver's states around this:
 * instructions clear the table, each accepted entry asks for another, and NO or a full table ends
 * it. An empty table leads back to the radius prompt, where another NO stops the program.
 */
#include "dialogue/table.hpp"

#include "console/reader.hpp"
#include "console/writer.hpp"
#include "dialogue/bad_parameter.hpp"

namespace pondera {

// Shell sort in place, ascending by radius, with order moved in step so that it still tells which
// entry each radius came from. Radii 3, 1, 2 with order 1, 2, 3 end as 1, 2, 3 with order 2, 3, 1.
void sortEntries(double* radii, std::int16_t* order, std::int16_t count) {
    // Entry k is element k - 1; the loops keep the 1-based positions of the method.
    for (int gap = count / 2; gap >= 1; gap /= 2) {
        for (int j = gap + 1; j <= count; ++j) {
            const double t = radii[j - 1];
            const std::int16_t u = order[j - 1];
            int i = j - gap;
            // The test of i comes first, since i - 1 would otherwise index before the array.
            while (i > 0 && t < radii[i - 1]) {
                radii[i + gap - 1] = radii[i - 1];
                order[i + gap - 1] = order[i - 1];
                i -= gap;
            }
            radii[i + gap - 1] = t;
            order[i + gap - 1] = u;
        }
    }
}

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

// Old elements stay in the arrays; finishTable reads only the first entryCount of them.
void startTable(BodyModelCommon& table) {
    table.entryCount = 0;
    tableLoop.nextEntry = 1;
}

EntryResult acceptEntry(BodyModelCommon& table, double r, double d) {
    // Both ends of the range count as inside: r may be zero or exactly R, and a density of zero is
    // accepted. A rejected pair changes nothing in the table.
    if (r < 0.0 || r > table.bodyRadius || d < 0.0) {
        return EntryResult::Rejected;
    }
    const std::int16_t k = tableLoop.nextEntry;
    // The count is brought up to date with each entry, so NO can end the table at any point.
    table.entryCount = k;
    table.entryOrder[k - 1] = k;
    table.tableRadius[k - 1] = r;
    table.enteredDensity[k - 1] = d;
    tableLoop.nextEntry = static_cast<std::int16_t>(k + 1);
    // Reports Full as soon as the last position is taken, so no further call writes past the
    // arrays.
    return tableLoop.nextEntry > kTableSize ? EntryResult::Full : EntryResult::Accepted;
}

bool finishTable(BodyModelCommon& table) {
    const std::int16_t n = table.entryCount;
    if (n == 0) {
        return false;
    }
    if (n >= 2) {
        sortEntries(table.tableRadius.data(), table.entryOrder.data(), n);
    }
    for (int i = 0; i < n; ++i) {
        // Order values are 1-based positions in enteredDensity, which itself is never reordered:
        // with order 2, 3, 1 the first sorted density is the second one typed.
        table.sortedDensity[i] = table.enteredDensity[table.entryOrder[i] - 1];
    }
    return true;
}

// Reached after a new radius, after a rejected entry and after NO at the query prompt; in each
// case the whole table is typed again from the first entry.
State runInstructions(BodyModelCommon& table) {
    writeInstructions();
    startTable(table);
    return State::AskEntry;
}

State runAskEntry(BodyModelCommon& table) {
    ConsoleWriter& writer = consoleWriter();
    writer.putText(" (NO after last entry or to change R) enter r,D ");
    writer.finishOpen();
    if (!consoleReader().readNumbers(tableLoop.radius, tableLoop.density)) {
        return State::TableEnd;
    }
    switch (acceptEntry(table, tableLoop.radius, tableLoop.density)) {
    case EntryResult::Rejected:
        writeBadParameter();
        return State::Instructions;
    case EntryResult::Full:
        return State::TableEnd;
    case EntryResult::Accepted:
        break;
    }
    return State::AskEntry;
}

State runTableEnd(BodyModelCommon& table) { return finishTable(table) ? State::Report : State::AskRadius; }

}  // namespace pondera
