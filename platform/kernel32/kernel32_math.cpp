// Integer arithmetic helpers of the kernel.
#include "platform/kernel32/kernel32.h"

#include <climits>

// Computes number * numerator / denominator in 64 bits, working on unsigned magnitudes and putting
// the sign back last. MulDiv(-7, 1, 2) gives (7 + 1) / 2 = 4, hence -4.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long product = static_cast<long long>(number) * numerator;
    long long d = denominator;
    bool negative = (product < 0) != (d < 0);
    unsigned long long p = product < 0 ? 0ULL - static_cast<unsigned long long>(product)
                                       : static_cast<unsigned long long>(product);
    unsigned long long q =
        d < 0 ? 0ULL - static_cast<unsigned long long>(d) : static_cast<unsigned long long>(d);
    unsigned long long result = (p + q / 2) / q; // half away from zero
    // A negative result may reach 2^31, since INT_MIN fits; a positive one stops at INT_MAX.
    if (result > (negative ? static_cast<unsigned long long>(INT_MAX) + 1 : INT_MAX)) return -1;
    return negative ? static_cast<int>(0LL - static_cast<long long>(result))
                    : static_cast<int>(result);
}
