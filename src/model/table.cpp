/*
 * Builds an ordered density table from pairs entered one at a time. The shared cursor chooses each
 * pair's slot, sorting then moves radii and entry numbers together, and those numbers finally
 * fetch the densities, so enteredDensity stays as typed. The calls run startTable, acceptEntry per
 * pair, finishTable.
 */
#include "model/table.hpp"

namespace pondera {

void sortEntries(double* radii, std::int16_t* order, std::int16_t count) {
    // Entry k is element k - 1; the loops keep the 1-based positions of the method.
    for (int gap = count / 2; gap >= 1; gap /= 2) {
        for (int j = gap + 1; j <= count; ++j) {
            const double t = radii[j - 1];
            const std::int16_t u = order[j - 1];
            int i = j - gap;
            // The strict < leaves equal radii unmoved within one chain; <= would reorder ties.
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

void startTable(BodyModelCommon& table) {
    table.entryCount = 0;
    tableCursor.nextEntry = 1;
}

EntryResult acceptEntry(BodyModelCommon& table, double r, double d) {
    // A rejected pair leaves the cursor alone, so the next one takes the same number.
    if (r < 0.0 || r > table.bodyRadius || d < 0.0) {
        return EntryResult::Rejected;
    }
    const std::int16_t k = tableCursor.nextEntry;
    table.entryCount = k;
    table.entryOrder[k - 1] = k;
    table.tableRadius[k - 1] = r;
    table.enteredDensity[k - 1] = d;
    tableCursor.nextEntry = static_cast<std::int16_t>(k + 1);
    return tableCursor.nextEntry > kTableSize ? EntryResult::Full : EntryResult::Accepted;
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
        // Entry order 2, 3, 1 over densities 30, 10, 20 gives 10, 20, 30.
        table.sortedDensity[i] = table.enteredDensity[table.entryOrder[i] - 1];
    }
    return true;
}

}  // namespace pondera
