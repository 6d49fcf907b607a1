// Knuth's subtractive generator (modulus 1e9, seed constant 161803398, a
// table of 55), rebuilt on every call; only the previous value carries over.
// A value therefore depends on its seed alone, and since a seed of 0 goes on
// from one of a million values, a long run of calls soon comes back to seeds it
// has had: the values last made are remembered by seed.
// The arithmetic is 32-bit signed with wrap-around, done in unsigned 32-bit
// so that nothing overflows.
#include "core/Random.h"

#include <cstdint>

namespace {

const std::int32_t kModulus = 1000000000;
const std::int32_t kSeedConstant = 161803398;

int previous = 0;
bool havePrevious = false;

struct Remembered {
    bool made = false;
    int seed = 0;
    double value = 0.0;
};
const int kRemembered = 4096;
Remembered remembered[kRemembered];

std::int32_t Wrap(std::uint32_t v)
{
    return static_cast<std::int32_t>(v);
}
std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return Wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Sub(std::int32_t a, std::int32_t b)
{
    return Wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Abs(std::int32_t a)
{
    return a < 0 ? Sub(0, a) : a;
}

}  // namespace

double RandomFraction(int seed)
{
    if (seed == 0 && havePrevious)
        seed = previous;
    havePrevious = true;

    Remembered& slot = remembered[static_cast<unsigned>(seed) % kRemembered];
    if (slot.made && slot.seed == seed) {
        previous = static_cast<int>(slot.value * 1000000.0);
        return slot.value;
    }

    std::int32_t table[56] = {};
    std::int32_t mj = Abs(Add(Abs(seed), kSeedConstant)) % kModulus;
    table[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i <= 54; ++i) {
        int ii = (21 * i) % 55;
        table[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0)
            mk = Add(mk, kModulus);
        mj = table[ii];
    }
    for (int round = 0; round < 4; ++round) {
        for (int i = 1; i <= 55; ++i) {
            table[i] = Sub(table[i], table[1 + (i + 30) % 55]);
            if (table[i] < 0)
                table[i] = Add(table[i], kModulus);
        }
    }
    int inext = 0;
    int inextp = 31;
    if (++inext == 56)
        inext = 1;
    if (++inextp == 56)
        inextp = 1;
    mj = Sub(table[inext], table[inextp]);
    if (mj < 0)
        mj = Add(mj, kModulus);
    table[inext] = mj;

    double result = mj * 1e-9;
    previous = static_cast<int>(result * 1000000.0);
    slot.made = true;
    slot.seed = seed;
    slot.value = result;
    return result;
}
