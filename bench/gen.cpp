// Benchmark data and the expected result of every workload.
//
//   gen text LINES FILE      the text file: 10 to 20 fields of words and numbers
//   gen num LINES FILE       the wide numeric file: 40 numeric fields a line
//   gen expect NAME FILE N   the expected output of workload NAME on FILE
//                            (N is the loop count of the BEGIN-only workloads)
//   gen rand K               the first K values of the rand sequence, "%.17g"
//
// The expected outputs are computed here directly in C++, from the data and
// from what each workload's program asks for; no interpreter is involved.
// Output of for-in loops comes out sorted bytewise, as `LC_ALL=C sort` would.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// splitmix64: fixed, portable, and the same on every machine.
struct Rng {
    // This word is the whole state, so a seed fixes the sequence. One draw more or less in a
    // caller shifts all the values after it.
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next()
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must not be 0, because it is the divisor.
    unsigned below(unsigned n) { return (unsigned)(next() % n); }
};

// Every entry must stay lower-case ASCII: gen_text makes capitals by plain arithmetic on the
// letters, without testing them. The order and the number of entries also decide which words the
// seeds produce.
const char *const syllables[] = {
    "ba", "be", "bi", "bo", "ka", "ke", "ko", "la", "le", "li", "lo", "ma", "me", "mi",
    "mo", "na", "ne", "no", "ra", "re", "ri", "ro", "sa", "se", "si", "so", "ta", "te",
    "ti", "to", "an", "en", "in", "on", "ar", "er", "or", "st", "th", "ch", "u", "y",
};
constexpr unsigned n_syllables = sizeof syllables / sizeof syllables[0];

// Draws from a generator of its own, so the word list does not depend on how many values gen_text
// uses. Words have one to three syllables, at most six letters. Duplicates stay in the list, which
// makes short words turn up more often.
std::vector<std::string> vocabulary()
{
    Rng r(20261221);
    std::vector<std::string> v;
    for (int i = 0; i < 5000; i++) {
        std::string w;
        unsigned n = 1 + r.below(3);
        for (unsigned j = 0; j < n; j++)
            w += syllables[r.below(n_syllables)];
        v.push_back(w);
    }
    return v;
}

// Collects output and hands it to stdio in large pieces. It does not own the FILE: whoever opened
// it closes it, and must let the Out be destroyed first, since the destructor writes the rest.
struct Out {
    FILE *f;
    std::string buf;
    explicit Out(FILE *file) : f(file) { buf.reserve(1 << 20); }
    void flush()
    {
        // A short write ends the program with status 1. exit does not destroy local objects, so
        // the destructor does not try to write the same buffer again.
        if (!buf.empty() && fwrite(buf.data(), 1, buf.size(), f) != buf.size()) {
            perror("gen: write");
            exit(1);
        }
        buf.clear();
    }
    void put(std::string_view s)
    {
        // The text goes in before the size test, so the buffer can pass 1 MiB; a whole data file
        // put in one call is stored and then written at once.
        buf.append(s);
        if (buf.size() >= (1 << 20))
            flush();
    }
    // The attribute counts the hidden object argument as number 1, so the format is argument 2 and
    // the values begin at 3.
    void fmt(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        char tmp[512];
        va_list ap;
        va_start(ap, format);
        int n = vsnprintf(tmp, sizeof tmp, format, ap);
        va_end(ap);
        // vsnprintf returns the length the full text needs, so 512 or more means tmp holds a
        // cut-off text. Stopping here keeps a truncated line out of the expected output; 511
        // characters is the longest that passes.
        if (n < 0 || n >= (int)sizeof tmp) {
            fprintf(stderr, "gen: line too long\n");
            exit(1);
        }
        put(std::string_view(tmp, (size_t)n));
    }
    ~Out() { flush(); }
};

FILE *open_out(const char *path)
{
    FILE *f = fopen(path, "w");
    if (!f) {
        perror(path);
        exit(1);
    }
    return f;
}

// The first three fields have fixed kinds: a lower-case word, an integer below 100000 and a number
// with two decimals. Workloads that use $1, $2 and $3 in expect rely on this. The kinds of later
// fields are drawn at random.
void gen_text(long lines, const char *path)
{
    auto vocab = vocabulary();
    Rng r(1);
    FILE *f = open_out(path);
    {
        // The inner block ends the life of this Out, and so flushes it, before fclose below.
        Out o(f);
        std::string line;
        char num[32];
        for (long i = 0; i < lines; i++) {
            // below(11) gives 0 to 10, hence 10 to 20 fields. The lower bound matters to expect,
            // which reads the seventh field without a size check.
            unsigned nf = 10 + r.below(11);
            line = vocab[r.below((unsigned)vocab.size())];
            snprintf(num, sizeof num, " %u", r.below(100000));
            line += num;
            snprintf(num, sizeof num, " %u.%02u", r.below(1000), r.below(100));
            line += num;
            for (unsigned j = 4; j <= nf; j++) {
                // Of 20 values, 0 to 9 give a word, 10 to 16 an integer and 17 to 19 a number with
                // one decimal: 50, 35 and 15 percent.
                unsigned kind = r.below(20);
                line += ' ';
                if (kind < 10) {
                    std::string w = vocab[r.below((unsigned)vocab.size())];
                    // Two words in ten get a capital first letter, one in ten is all capitals and
                    // the rest stay lower case. The change is made on a copy, so the vocabulary
                    // itself keeps its small letters.
                    unsigned c = r.below(10);
                    if (c < 2)
                        w[0] = (char)(w[0] - 'a' + 'A');
                    else if (c == 2)
                        for (auto &ch : w)
                            ch = (char)(ch - 'a' + 'A');
                    line += w;
                } else if (kind < 17) {
                    snprintf(num, sizeof num, "%u", r.below(10000));
                    line += num;
                } else {
                    snprintf(num, sizeof num, "%u.%u", r.below(100), r.below(10));
                    line += num;
                }
            }
            line += '\n';
            o.put(line);
        }
    }
    // stdio may still hold data at this point, so a write error such as a full disk can show up
    // first in fclose.
    if (fclose(f) != 0) {
        perror(path);
        exit(1);
    }
}

// Has its own seed, so its data is independent of the text file. About a quarter of the fields
// have three decimals; the others are integers below 1000000.
void gen_num(long lines, const char *path)
{
    Rng r(2);
    FILE *f = open_out(path);
    {
        Out o(f);
        for (long i = 0; i < lines; i++) {
            for (int j = 1; j <= 40; j++) {
                if (j > 1)
                    o.put(" ");
                if (r.below(4) == 0)
                    o.fmt("%u.%03u", r.below(100000), r.below(1000));
                else
                    o.fmt("%u", r.below(1000000));
            }
            o.put("\n");
        }
    }
    if (fclose(f) != 0) {
        perror(path);
        exit(1);
    }
}

// ---- reading the data back ----

std::string slurp(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f) {
        perror(path);
        exit(1);
    }
    std::string s;
    char buf[1 << 16];
    size_t n;
    // Reading in pieces until nothing comes needs no file size beforehand. Bytes are appended by
    // count, so they are kept as they are.
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

// Calls fn(line, fields) for every line; the data has single blanks between
// fields and none at either end.
template <class F> void each_line(const std::string &data, F fn)
{
    // One vector serves all lines and is refilled for the next one, so a callback must copy
    // whatever it wants to keep. The views point into data, which has to outlive them.
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < data.size()) {
        // A last line without a newline still counts. When the data does end in a newline, pos
        // reaches data.size() and no extra empty line is reported.
        size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        std::string_view line(data.data() + pos, end - pos);
        fields.clear();
        size_t a = 0;
        // The test is <= so that the last field is taken too: for "ab c", a goes 0, 3, 5 and the
        // loop stops past length 4. An empty line gives one empty field, not zero fields, so f[0]
        // and f.back() exist for every callback.
        while (a <= line.size()) {
            size_t b = line.find(' ', a);
            if (b == std::string_view::npos)
                b = line.size();
            fields.push_back(line.substr(a, b - a));
            a = b + 1;
        }
        fn(line, fields);
        pos = end + 1;
    }
}

// A view has no terminator of its own, so strtod is given a copy that ends in a NUL.
double num(std::string_view s)
{
    std::string t(s);
    return strtod(t.c_str(), nullptr);
}

// Goes through double and cuts toward zero: "12.75" gives 12.
long inum(std::string_view s) { return (long)num(s); }

// How print shows a number: integers as integers, others with "%.6g".
std::string numtext(double d)
{
    char buf[64];
    // The integer case needs its own format because "%.6g" keeps six digits: 1234567 would come
    // out as 1.23457e+06.
    if (d == std::trunc(d))
        snprintf(buf, sizeof buf, "%.0f", d);
    else
        snprintf(buf, sizeof buf, "%.6g", d);
    return buf;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ---- the rand sequence: lagged Fibonacci, Park-Miller seeding, shuffle ----

struct AwkRand {
    // The table has 63 words and front runs one place ahead of rear, counted around the ring.
    static constexpr int degree = 63, sep = 1;
    uint32_t table[degree];
    int front = sep, rear = 0;
    uint32_t shuffle[512];
    // The value handed out last; its low nine bits choose the shuffle slot for the next one.
    uint32_t last = 0;
    bool refill = true;

    // Computes 16807 * v mod 2147483647 by splitting v, using 2147483647 = 127773 * 16807 + 2836.
    // For v = 127773, hi is 1 and lo is 0, so t is -2836 and the correction gives 2147480811,
    // which is the product itself.
    static uint32_t park_miller(uint32_t word)
    {
        int32_t v = (int32_t)word;
        // Zero would map to zero and fill the rest of the table with zeros, so it gets a fixed
        // nonzero result.
        if (v == 0)
            return 520932930u;
        int64_t hi = v / 127773, lo = v % 127773;
        int64_t t = 16807 * lo - 2836 * hi;
        if (t < 0)
            t += 2147483647;
        return (uint32_t)t;
    }
    uint32_t step()
    {
        // The sum wraps modulo 2^32 on purpose, which is why the table is unsigned. The shift
        // drops the lowest bit and leaves a 31-bit result.
        table[front] += table[rear];
        uint32_t result = table[front] >> 1;
        // The two indexes are one apart and so cannot wrap in the same step: when front goes from
        // 62 to 0, rear goes from 61 to 62, and rear wraps on the step after.
        if (++front >= degree) {
            front = 0;
            ++rear;
        } else if (++rear >= degree) {
            rear = 0;
        }
        return result;
    }
    uint32_t next()
    {
        uint32_t k;
        // The first call fills all 512 slots and takes one further step as the slot index. Later
        // calls index with the previous output, so the order of the results depends on the results
        // themselves.
        if (refill) {
            for (auto &e : shuffle)
                e = step();
            k = step();
            refill = false;
        } else {
            k = last;
        }
        uint32_t n = step();
        uint32_t out = shuffle[k & 511];
        // The slot just used gets the fresh value, so a step's result may come out much later than
        // it was made.
        shuffle[k & 511] = n;
        last = out;
        return out;
    }
    explicit AwkRand(uint32_t seed)
    {
        table[0] = seed;
        for (int i = 1; i < degree; i++)
            table[i] = park_miller(table[i - 1]);
        rear = 0;
        front = sep;
        refill = true;
        // Throws away 630 values. The first of these calls also fills the shuffle table, so the
        // table, both indexes and refill must be set before the loop.
        for (int i = 0; i < 10 * degree; i++)
            next();
    }
    double rand()
    {
        for (;;) {
            uint64_t d1 = next();
            uint64_t d2 = next();
            // Joins two 31-bit draws into a 62-bit integer, the first draw being the low half. For
            // example, d1 = 0 and d2 = 2^30 give 0.5. Swapping the halves would change the whole
            // sequence.
            double v = (double)((d2 << 31) + d1) / 4611686018427387904.0; // 2^62
            // A double holds 53 bits, so an integer just under 2^62 can round up to it and give
            // exactly 1. Such a pair is dropped and a new one drawn, which keeps the result below
            // 1.
            if (v != 1.0)
                return v;
        }
    }
};

// ---- the workloads ----

using Fields = std::vector<std::string_view>;

// Sorts the caller's vector in place, by whole lines. std::string compares bytes as unsigned, as
// the C locale does, so numbers sort as text: "100 5" comes before "99 2".
void sorted_out(Out &o, std::vector<std::string> &lines)
{
    std::sort(lines.begin(), lines.end());
    for (auto &l : lines) {
        o.put(l);
        o.put("\n");
    }
}

// Returns the exit status for main: 0, or 2 for an unknown name. Fields are counted from 0 here,
// so f[6] stands for $7. With path "-" no file is read and each_line makes no calls; n matters
// just to the loops that use no data.
int expect(const std::string &name, const char *path, long n)
{
    // Its destructor writes the remaining output to stdout when expect returns, before the
    // program's normal exit flushes stdio.
    Out o(stdout);
    std::string data;
    if (strcmp(path, "-") != 0)
        data = slurp(path);

    if (name == "print_lines" || name == "print_file") {
        o.put(data);
    } else if (name == "nr_nf") {
        long nr = 0;
        each_line(data, [&](std::string_view, const Fields &f) { o.fmt("%ld %zu\n", ++nr, f.size()); });
    } else if (name == "sum_length") {
        long t = 0;
        each_line(data, [&](std::string_view l, const Fields &) { t += (long)l.size(); });
        o.fmt("%ld\n", t);
    } else if (name == "sum_field") {
        double s = 0;
        // Needs at least seven fields on a line; both generators write ten or more.
        each_line(data, [&](std::string_view, const Fields &f) { s += num(f[6]); });
        o.fmt("%.3f\n", s);
    } else if (name == "printf_fields") {
        each_line(data, [&](std::string_view, const Fields &f) {
            // The views are not NUL-terminated, so "%.*s" gets the length along with the pointer.
            // Its argument must be an int, hence the casts.
            o.fmt("%-8.*s %6ld %9.2f %.*s\n", (int)f[0].size(), f[0].data(), inum(f[1]), num(f[2]),
                  (int)f.back().size(), f.back().data());
        });
    } else if (name == "concat_fields") {
        long t = 0;
        // The fields' total length is the line's length without its f.size() - 1 blanks: "ab 12 c"
        // gives 7 - 2 = 5.
        each_line(data, [&](std::string_view l, const Fields &f) { t += (long)(l.size() - (f.size() - 1)); });
        o.fmt("%ld\n", t);
    } else if (name == "length_counts") {
        std::map<size_t, long> c;
        each_line(data, [&](std::string_view l, const Fields &) { c[l.size()]++; });
        std::vector<std::string> lines;
        for (auto &[k, v] : c)
            lines.push_back(std::to_string(k) + " " + std::to_string(v));
        sorted_out(o, lines);
    } else if (name == "filter") {
        each_line(data, [&](std::string_view l, const Fields &f) {
            // Both limits are strict: a line needs 16 fields or more and a second field above
            // 50000.
            if (f.size() > 15 && num(f[1]) > 50000) {
                o.put(l);
                o.put("\n");
            }
        });
    } else if (name == "re_start") {
        long c = 0;
        // substr cuts its count to what is there, so a line shorter than two characters is just
        // unequal.
        each_line(data, [&](std::string_view l, const Fields &) { c += l.substr(0, 2) == "th"; });
        o.fmt("%ld\n", c);
    } else if (name == "re_end") {
        long c = 0;
        each_line(data, [&](std::string_view l, const Fields &) {
            size_t s = l.size();
            // The size test must come first, since s - 2 would wrap around on a shorter line.
            c += s >= 2 && l[s - 2] == 'e' && (l[s - 1] == 'r' || l[s - 1] == 'n');
        });
        o.fmt("%ld\n", c);
    } else if (name == "re_var") {
        long c = 0;
        each_line(data, [&](std::string_view l, const Fields &) {
            // A line counts once, even if it holds both words or one of them several times.
            c += l.find("kola") != std::string_view::npos || l.find("kora") != std::string_view::npos;
        });
        o.fmt("%ld\n", c);
    } else if (name == "re_alt") {
        long c = 0;
        each_line(data, [&](std::string_view l, const Fields &) {
            // No syllable contains x or z, so on gen_text's data the third alternative finds
            // nothing and the count equals that of re_var.
            c += l.find("kola") != std::string_view::npos || l.find("kora") != std::string_view::npos ||
                 l.find("xyzzy") != std::string_view::npos;
        });
        o.fmt("%ld\n", c);
    } else if (name == "re_foobar") {
        // f, one or more o, "ba", r or z, at the end of the line
        long c = 0;
        each_line(data, [&](std::string_view l, const Fields &) {
            size_t s = l.size();
            // The shortest match is "fobar", so 5 characters are required before the indexes from
            // the end are used.
            if (s < 5 || (l[s - 1] != 'r' && l[s - 1] != 'z') || l[s - 2] != 'a' || l[s - 3] != 'b')
                return;
            // i starts at the b and walks back over the o's. In "foobar" it goes from 3 to 1,
            // which shows there was at least one o, and l[0] is the f.
            size_t i = s - 3;
            while (i > 0 && l[i - 1] == 'o')
                i--;
            c += i < s - 3 && i > 0 && l[i - 1] == 'f';
        });
        o.fmt("%ld\n", c);
    } else if (name == "re_dotstar") {
        long c = 0;
        each_line(data, [&](std::string_view l, const Fields &) {
            // Looking at the first "foo" is enough: a d that follows a later one follows the first
            // as well.
            size_t p = l.find("foo");
            c += p != std::string_view::npos && l.find('d', p + 3) != std::string_view::npos;
        });
        o.fmt("%ld\n", c);
    } else if (name == "re_class") {
        // a capital, one or more small letters, a blank, a digit
        long c = 0;
        each_line(data, [&](std::string_view l, const Fields &) {
            for (size_t i = 0; i < l.size(); i++) {
                if (l[i] < 'A' || l[i] > 'Z')
                    continue;
                size_t j = i + 1;
                while (j < l.size() && l[j] >= 'a' && l[j] <= 'z')
                    j++;
                // j stands just after the small letters, and j > i + 1 demands at least one. In
                // "KOla 5" the K fails because O follows it, then the O matches with "la", the
                // blank and the 5.
                if (j > i + 1 && j + 1 < l.size() && l[j] == ' ' && is_digit(l[j + 1])) {
                    c++;
                    // Counts lines, not matches, so the search ends at the first one.
                    break;
                }
            }
        });
        o.fmt("%ld\n", c);
    } else if (name == "re_field") {
        long c = 0;
        each_line(data, [&](std::string_view, const Fields &f) {
            // all_of is true for an empty range, so the emptiness test is needed to keep an empty
            // field out.
            c += f.size() > 1 && !f[1].empty() && std::all_of(f[1].begin(), f[1].end(), is_digit);
        });
        o.fmt("%ld\n", c);
    } else if (name == "gsub") {
        long count = 0, t = 0;
        each_line(data, [&](std::string_view l, const Fields &) {
            for (size_t i = 0; i < l.size();) {
                // A run of digits is one replacement that makes the text two characters longer.
                // "a12b" adds 1 to count and 1 + 2 + 2 + 1 = 6 to t.
                if (is_digit(l[i])) {
                    count++;
                    t += 2;
                    while (i < l.size() && is_digit(l[i]))
                        i++, t++;
                } else {
                    i++, t++;
                }
            }
        });
        o.fmt("%ld %ld\n", count, t);
    } else if (name == "substr") {
        long t = 0, m = 0;
        each_line(data, [&](std::string_view l, const Fields &f) {
            // The length of a piece of at most 12 characters from the fifth on: 6 for a
            // 10-character line, 12 from 16 characters up. The guard stops the unsigned
            // subtraction from wrapping on short lines.
            t += (long)std::min<size_t>(12, l.size() > 4 ? l.size() - 4 : 0);
            t += (long)(f[0].size() - 1);
            m += l.size() > 4 && l[4] == 'a';
        });
        o.fmt("%ld %ld\n", t, m);
    } else if (name == "tolower") {
        long t = 0, d = 0;
        each_line(data, [&](std::string_view l, const Fields &) {
            // Changing the case of ASCII letters keeps the length, so the line's own size will do.
            // d counts the lines that hold a capital, those that lowering would alter.
            t += (long)l.size();
            d += std::any_of(l.begin(), l.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        });
        o.fmt("%ld %ld\n", t, d);
    } else if (name == "update_fields") {
        each_line(data, [&](std::string_view, const Fields &f) {
            for (size_t i = 0; i < f.size(); i++) {
                if (i)
                    o.put(" ");
                // $2 is doubled and shown as print would show it, and $4 becomes x: "ba 1200 3.05
                // ti" turns into "ba 2400 3.05 x". Other fields keep their exact text.
                if (i == 1)
                    o.put(numtext(num(f[1]) * 2));
                else if (i == 3)
                    o.put("x");
                else
                    o.put(f[i]);
            }
            o.put("\n");
        });
    } else if (name == "array_keys") {
        std::unordered_set<std::string> a;
        std::unordered_set<long> b;
        long hit = 0;
        each_line(data, [&](std::string_view, const Fields &f) {
            std::string k(f[0]);
            // The byte \034 is awk's default SUBSEP, the joiner of a two-part subscript. It keeps
            // different pairs apart that would give the same text if simply run together.
            k += '\034';
            k += f[1];
            if (!a.insert(k).second)
                hit++;
            b.insert(inum(f[1]));
        });
        long m = 0;
        // Counts which integers below 200000 occur as a second field. gen_text keeps that field
        // under 100000, so on its data the upper half of the loop finds nothing.
        for (long i = 0; i < 200000; i++)
            m += b.count(i);
        o.fmt("%zu %ld %ld\n", a.size(), hit, m);
    } else if (name == "array_printf") {
        std::unordered_map<std::string, std::pair<double, long>> a;
        each_line(data, [&](std::string_view, const Fields &f) {
            // A new key starts with sum 0 and count 0. The count is then raised at once, so the
            // division for the average below never has a zero divisor.
            auto &e = a[std::string(f[0])];
            e.first += num(f[1]);
            e.second++;
        });
        std::vector<std::string> lines;
        char buf[256];
        for (auto &[k, v] : a) {
            snprintf(buf, sizeof buf, "%s %ld %.3f", k.c_str(), v.second, v.first / (double)v.second);
            lines.push_back(buf);
        }
        sorted_out(o, lines);
    } else if (name == "user_function") {
        double s = 0;
        each_line(data, [&](std::string_view, const Fields &f) { s += num(f[1]) * 2 + (double)f.size(); });
        o.put(numtext(s));
        o.put("\n");
    } else if (name == "sprintf") {
        long nr = 0, t = 0;
        char buf[256];
        each_line(data, [&](std::string_view, const Fields &f) {
            nr++;
            int k = snprintf(buf, sizeof buf, "%05ld|%-8.*s|%lx|%.2e", inum(f[1]), (int)f[0].size(), f[0].data(),
                             nr, num(f[2]));
            t += k;
            if (nr % 1000 == 0)
                o.fmt("%s\n", buf);
        });
        o.fmt("%ld\n", t);
    } else if (name == "word_count") {
        std::unordered_map<std::string, long> w;
        each_line(data, [&](std::string_view, const Fields &f) {
            for (auto x : f)
                w[std::string(x)]++;
        });
        std::vector<std::string> lines;
        for (auto &[k, v] : w)
            lines.push_back(k + " " + std::to_string(v));
        sorted_out(o, lines);
    } else if (name == "print_pipe") {
        long nr = 0;
        each_line(data, [&](std::string_view, const Fields &) { nr++; });
        o.fmt("%ld\n", nr);
    } else if (name == "numeric_loop") {
        AwkRand r(1);
        double s = 0;
        for (long i = 0; i < n; i++) {
            // One draw a turn, cut to an integer from 0 to 999. The seed and the order of draws
            // must stay fixed for the sum to be reproducible.
            double x = std::trunc(r.rand() * 1000);
            s += std::sqrt(x) + std::trunc((double)i / 3);
        }
        o.fmt("%.4f\n", s);
    } else if (name == "int_sums") {
        long s = 0;
        for (long i = 0; i < n; i++)
            s += i * 7 + i % 13;
        o.fmt("%ld\n", s);
    } else if (name == "float_loop") {
        // Floating-point sums depend on the order of additions, so the loop runs upward and adds
        // the two terms together before adding them to s.
        double s = 0;
        for (long i = 1; i <= n; i++)
            s += 1 / (double)i + (double)i * 0.25;
        o.fmt("%.6f\n", s);
    } else if (name == "mandelbrot") {
        long s = 0;
        // Declared outside the loops because the values left by the last pixel are part of the
        // output.
        double zr = 0, zi = 0;
        for (long py = 0; py < n; py++) {
            double y = (double)py * 2.4 / (double)n - 1.2;
            for (long px = 0; px < n; px++) {
                double x = (double)px * 3.2 / (double)n - 2.2;
                zr = 0, zi = 0;
                long k = 0;
                for (; k < 100 && zr * zr + zi * zi < 4; k++) {
                    // The new real part waits in t, since the next line still needs the old zr.
                    double t = zr * zr - zi * zi + x;
                    zi = 2 * zr * zi + y;
                    zr = t;
                }
                s += k;
            }
        }
        o.fmt("%ld %.6f %.6f\n", s, zr, zi);
    } else if (name == "fib") {
        struct F {
            static long fib(long k) { return k < 2 ? k : fib(k - 1) + fib(k - 2); }
        };
        long s = 0;
        for (long i = 0; i < n; i++)
            s += F::fib(27);
        o.fmt("%ld\n", s);
    } else if (name == "string_loop") {
        std::string s;
        for (long i = 0; i < n; i++) {
            s += ',';
            s += std::to_string(i);
            // Breaks the text into lines of just over 1000 characters. The remainder is printed
            // after the loop even if empty, so n = 0 gives one blank line.
            if (s.size() > 1000) {
                o.put(s);
                o.put("\n");
                s.clear();
            }
        }
        o.put(s);
        o.put("\n");
    } else if (name == "int_array") {
        // a[-7] = 7, then a[i] = i % 10 for i < n, summed 20 times
        long s = 0;
        for (int r = 0; r < 20; r++)
            for (long i = 0; i < n; i++)
                s += i % 10;
        // The element at -7 adds its 7 once, outside the 20 passes, and is the one extra element.
        // For n = 10 this gives 20 * 45 + 7 = 907 and 11.
        o.fmt("%ld %ld\n", s + 7, n + 1);
    } else if (name == "startup") {
        // BEGIN { } prints nothing
    } else {
        fprintf(stderr, "gen: no expected result for workload %s\n", name.c_str());
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The argument count is tested before any argv entry is read, so a wrong count falls through
    // to the usage message and status 2.
    if (argc == 4 && strcmp(argv[1], "text") == 0) {
        gen_text(atol(argv[2]), argv[3]);
        return 0;
    }
    if (argc == 4 && strcmp(argv[1], "num") == 0) {
        gen_num(atol(argv[2]), argv[3]);
        return 0;
    }
    if (argc == 5 && strcmp(argv[1], "expect") == 0)
        return expect(argv[2], argv[3], atol(argv[4]));
    if (argc == 3 && strcmp(argv[1], "rand") == 0) {
        // Uses the same seed as numeric_loop, so the list shows the very values that workload
        // draws. "%.17g" has enough digits to give back the exact double.
        AwkRand r(1);
        for (long i = 0; i < atol(argv[2]); i++)
            printf("%.17g\n", r.rand());
        return 0;
    }
    fprintf(stderr, "usage: gen text|num LINES FILE | gen expect NAME FILE N | gen rand K\n");
    return 2;
}
