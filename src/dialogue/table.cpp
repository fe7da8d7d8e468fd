#include "dialogue/table.hpp"

namespace pondera {

void sortEntries(double* radii, std::int16_t* order, std::int16_t count) {
    // Entry k is element k - 1; the loops keep the 1-based positions of the method.
    for (int gap = count / 2; gap >= 1; gap /= 2) {
        for (int j = gap + 1; j <= count; ++j) {
            const double t = radii[j - 1];
            const std::int16_t u = order[j - 1];
            int i = j - gap;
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

void writeBadParameter() {
    ConsoleWriter& writer = consoleWriter();
    writer.putText(" bad parameter");
    writer.finish();
}

}  // namespace pondera
