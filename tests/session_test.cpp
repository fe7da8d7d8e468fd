// Randomized whole sessions of both programs: whatever is typed, each run ends with the stop line
// (status 0) or a failure report (status 1), and every record keeps its form.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "testing/session_check.hpp"

namespace pondera::testing {
namespace {

// Builds the typed input of one session after another from a single random stream. Adding,
// removing or reordering a draw changes every session after it for the same seed.
class SessionGenerator {
public:
    explicit SessionGenerator(std::uint64_t seed) : random_(seed) {}

    std::string session() {
        std::string text;
        // Chosen before the first line is built, since every helper ends its lines with it; one
        // session never mixes the two within its prompts' answers.
        lineEnd_ = chance(0.5) ? "\r\n" : "\n";
        radius_ = pick({1.0, 1000.0, 6.371e6, 1e-100, 1e-5, 1e30, 1e200});
        line(text, number(radius_));
        const int tables = 1 + below(3);
        for (int t = 0; t < tables; ++t) {
            table(text);
            queries(text);
            if (chance(0.2)) {
                line(text, "NO");  // back to the radius prompt, maybe a new radius
                // The assignment inside the call keeps radius_ in step with what is typed, so
                // later tables and queries scale to the new radius. Noise leaves the old one in
                // place.
                line(text, chance(0.5) ? number(radius_ = pick({2.0, 5e3, 7e6})) : noise());
            }
        }
        ending(text);
        return text;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    // Gives 0 to n - 1; n must be positive, as the remainder by zero is undefined. So pick needs a
    // list that is not empty.
    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    double pick(std::initializer_list<double> values) { return values.begin()[below(static_cast<int>(values.size()))]; }
    double fraction() { return std::uniform_real_distribution<double>(0, 1)(random_); }

    static std::string number(double value) {
        char text[40];
        // 17 significant digits let any finite double read back exactly; the longest such text, 24
        // characters, fits the buffer.
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }

    void line(std::string& text, const std::string& content) { text += content + lineEnd_; }

    // Answers that are not plain numbers.
    std::string noise() {
        static const char* const kNoise[] = {
            "NO", "no", "x", "", "   ", ",", "/", "2*", "2*7", "99999999999999999999*1", "'a'", "1.5-3",
            "1.5+3", ".", "E5", "-0", "1E999", "-1", "0", "\t", "5 NO", "1,,2", "3*", "*", "\x01\xff", "1e-400",
        };
        std::string answer = kNoise[below(static_cast<int>(std::size(kNoise)))];
        if (chance(0.05)) {
            answer = std::string(120 + below(30), ' ') + answer;  // around the line length limit
        }
        if (chance(0.02)) {
            // Appended as a single char, because a string literal would end at the NUL and add
            // nothing.
            answer += '\0';
        }
        return answer;
    }

    void table(std::string& text) {
        // One table in four has 20 lines, the others 1 to 5. Lines are counted, not accepted
        // entries, so noise can leave the program still asking for entries when the queries begin.
        const int entries = below(4) == 0 ? 20 : 1 + below(5);
        for (int i = 0; i < entries; ++i) {
            if (chance(0.1)) {
                line(text, noise());
                continue;
            }
            // Four radii in five fall inside the body, in no particular order; the rest are the
            // centre, the surface, a negative value or twice the radius.
            const double r = chance(0.2) ? pick({0.0, radius_, -1.0, radius_ * 2}) : fraction() * radius_;
            const double d = chance(0.1) ? pick({0.0, -1.0, 1e300, 1e-300}) : fraction() * 14000;
            const char* separator = chance(0.5) ? "," : " ";
            line(text, number(r) + separator + number(d));
        }
        // Only a table of fewer than 20 lines gets a closing answer, and one in five of those is
        // noise instead of NO.
        if (entries < 20) {
            line(text, chance(0.8) ? "NO" : noise());
        }
    }

    void queries(std::string& text) {
        const int count = below(5);
        for (int i = 0; i < count; ++i) {
            // Radii run up to three times the body's, so about a third of the numeric queries fall
            // inside it and the others outside.
            line(text, chance(0.2) ? noise() : number(fraction() * 3 * radius_));
        }
        line(text, chance(0.7) ? "NO" : noise());
    }

    void ending(std::string& text) {
        switch (below(5)) {
        case 0:
            text += "NO" + lineEnd_ + "NO" + lineEnd_ + "NO" + lineEnd_;
            break;
        case 1:
            // Control-Z, the DOS end-of-file character, stands right before a NO that would
            // otherwise be an ordinary answer.
            text += "\x1a" "NO" + lineEnd_;
            break;
        case 2:
            text += "12";  // no final line end
            break;
        default:
            break;  // the input just ends
        }
    }

    std::mt19937_64 random_;
    std::string lineEnd_;
    // The radius last typed by the generator, which is not necessarily one the program accepted.
    double radius_ = 1.0;
};

// Stops at the first malformed session and prints its input. Session i depends on all the draws
// before it, so repeating it needs the same seed and the sessions that precede it.
void runRandomSessions(Edition edition, int count, std::uint64_t seed) {
    SessionGenerator generator(seed);
    int failures = 0;
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        const std::string input = generator.session();
        const SessionResult result = runSession(edition, input);
        const std::string problem = checkSession(result.output, result.status);
        ASSERT_EQ(problem, "") << "session " << i << " of edition " << editionName(edition) << ", input:\n" << input;
        failures += result.status == 1;
        answered += result.output.find("A(r)/A(R)=") != std::string::npos;
    }
    // The generator reaches reports, query answers and failure reports, not only the stop.
    EXPECT_GT(answered, count / 4);
    // For 3000 sessions the bounds ask for more than 750 with answers and from 61 to 1499 failure
    // reports; changed odds in the generator can break them without any change in the programs.
    EXPECT_GT(failures, count / 50);
    EXPECT_LT(failures, count / 2);
    std::printf("edition %s: %d sessions, %d with answers, %d failure reports\n", editionName(edition), count, answered,
                failures);
}

TEST(RandomSessions, Edition20EndsWellFormed) { runRandomSessions(Edition::v20, 3000, 20261223); }
TEST(RandomSessions, Edition12EndsWellFormed) { runRandomSessions(Edition::v12, 2000, 12); }

TEST(SessionReset, LeavesNothingOfTheLastSession) {
    // Every value this session reads without typing it (the radius, the pair's radius, the query
    // radius, each a lone comma) is the initial one only if the last session left nothing behind.
    const std::string readsInitialValues = ",\r\n5\r\n,7\r\n5,1\r\nNO\r\n,\r\nNO\r\nNO\r\nNO\r\n";
    // Types a radius, a pair and a query radius, so each value that a lone comma would keep now
    // differs from its initial one.
    const std::string leavesValues = "3\r\n2,9\r\nNO\r\n1\r\nNO\r\nNO\r\nNO\r\n";
    for (const Edition edition : {Edition::v12, Edition::v20}) {
        const SessionResult first = runSession(edition, readsInitialValues);
        runSession(edition, leavesValues);
        EXPECT_EQ(runSession(edition, readsInitialValues).output, first.output) << "edition " << editionName(edition);
        // Equal outputs alone would not show that the commas were put to use; the refusal must
        // appear in the baseline too.
        EXPECT_NE(first.output.find("bad parameter"), std::string::npos) << "edition " << editionName(edition);
    }
}

// The writes from the end of the table to the query prompt.
std::vector<std::string> reportWrites(Edition edition) {
    const SessionResult result = runSession(edition, "6371000\r\n0,5519\r\nNO\r\nNO\r\nNO\r\nNO\r\n");
    std::vector<std::string> report;
    for (const std::string& write : result.writes) {
        // The blank after r matters: it keeps the entry prompt, "enter r,D ", from matching here
        // and ending the loop early.
        if (write.find("enter r ") != std::string::npos) {
            break;
        }
        report.push_back(write);
        if (write.find("enter r,D ") != std::string::npos) {
            // Clearing at every entry prompt, after the push, drops the prompt itself and all
            // before it, so only the writes after the last one remain.
            report.clear();  // the last entry prompt
        }
    }
    return report;
}

// The values differ as well as the grouping: A ends in 5 or 6, and E is -2.229D+32 or -2.234D+32.
// For this uniform body 3GM^2/(5R) gives about 2.234e32.
TEST(ReportWrites, EachEditionGroupsItsRecordsAsItComputes) {
    // Edition 1.2 shows each value as soon as it has it; edition 2.0 writes R with V and M with A.
    const std::vector<std::string> edition12 = {
        "\r\nR= 6.371D+06 meters",
        "\r\nV= 1.083D+21 cubic meters",
        "\r\nM= 5.978D+24 kg",
        "\r\nA= 9.775D+00 meters/second/second (at the surface)",
        "\r\nE=-2.229D+32 Joules (gravitational potential)",
        "\r\nP= 1.719D+11 Newtons/square-meter (at the center)",
    };
    const std::vector<std::string> edition20 = {
        "\r\nR= 6.371D+06 meters\r\nV= 1.083D+21 cubic meters",
        "\r\nM= 5.978D+24 kg\r\nA= 9.776D+00 meters/second/second (at the surface)",
        "\r\nE=-2.234D+32 Joules (gravitational potential)",
        "\r\nP= 1.719D+11 Newtons/square-meter (at the center)",
    };
    EXPECT_EQ(reportWrites(Edition::v12), edition12);
    EXPECT_EQ(reportWrites(Edition::v20), edition20);
}

TEST(SessionCheck, CatchesMalformedRuns) {
    // Each of the first five runs breaks one rule: a bare newline, an infinite value, E in place
    // of D, no stop line, and a stop line with status 1.
    EXPECT_NE(checkSession("R= 6.371D+06 meters\nStop - Program terminated.\r\n", 0), "");
    EXPECT_NE(checkSession("R=       inf meters\r\nStop - Program terminated.\r\n", 0), "");
    EXPECT_NE(checkSession("R= 6.371E+06 meters\r\nStop - Program terminated.\r\n", 0), "");
    EXPECT_NE(checkSession("(NO to quit) enter R ", 0), "");
    EXPECT_NE(checkSession("Stop - Program terminated.\r\n", 1), "");
    // Well formed: a three-digit exponent leaves out the D, as in 1.000+200, and a failure report
    // goes with status 1.
    EXPECT_EQ(checkSession("R= 1.000+200 meters\r\n? Error: REAL math overflow \r\n  Error Code 2101\r\n\r\n", 1), "");
}

}  // namespace
}  // namespace pondera::testing
