#include "NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// A value halfway between two doubles has at most 767 significant digits, so
// the first 800 and whether any later one is not 0 decide the rounding.
constexpr size_t keptDigits = 800;

// Past this power of ten every number is an infinity or a zero as a double.
constexpr std::int64_t decidedPower = 400;

// Exponent digits count up to here and are only passed over after: far past
// both double's range and the framework's int.
constexpr std::int64_t exponentCeiling = 1'000'000'000'000;

constexpr double infinity = std::numeric_limits<double>::infinity();

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool startsWithWord (const char* text, const char* lowerCaseWord) noexcept
{
    for (; *lowerCaseWord != 0; ++text, ++lowerCaseWord)
        if (*text != *lowerCaseWord && *text != *lowerCaseWord - 'a' + 'A')
            return false;

    return true;
}

// Digits, at most one point and an optional exponent, as written.
struct Decimal
{
    bool hasDigits = false;
    std::array<char, keptDigits + 1> digits {}; // from the first one not 0
    size_t digitCount = 0;
    std::int64_t leadingPower = 0; // the power of ten of digits[0]
    std::int64_t integerDigits = 0;
    std::int64_t exponentMagnitude = 0;
};

Decimal readDecimal (const char* c) noexcept
{
    Decimal decimal;
    bool inFraction = false, droppedOneNotZero = false;
    std::int64_t significantIntegerDigits = 0, zerosBeforeFirstInFraction = 0;

    for (;; ++c)
    {
        if (*c == '.' && ! inFraction)
        {
            inFraction = true;
            continue;
        }

        if (! isDigit (*c))
            break;

        decimal.hasDigits = true;
        decimal.integerDigits += inFraction ? 0 : 1;

        if (decimal.digitCount == 0 && *c == '0')
        {
            zerosBeforeFirstInFraction += inFraction ? 1 : 0;
            continue;
        }

        significantIntegerDigits += inFraction ? 0 : 1;

        if (decimal.digitCount < keptDigits)
            decimal.digits[decimal.digitCount++] = *c;
        else
            droppedOneNotZero = droppedOneNotZero || *c != '0';
    }

    if (! decimal.hasDigits)
        return decimal;

    decimal.leadingPower
        = significantIntegerDigits > 0 ? significantIntegerDigits - 1 : -zerosBeforeFirstInFraction - 1;

    // Standing in for the dropped digits, a last 1 rounds as they would.
    if (droppedOneNotZero)
        decimal.digits[decimal.digitCount++] = '1';

    if (*c == 'e' || *c == 'E')
    {
        const auto* e = c + 1;
        const bool negativeExponent = *e == '-';

        if (*e == '-' || *e == '+')
            ++e;

        for (; isDigit (*e); ++e)
            if (decimal.exponentMagnitude < exponentCeiling)
                decimal.exponentMagnitude = decimal.exponentMagnitude * 10 + (*e - '0');

        decimal.leadingPower += negativeExponent ? -decimal.exponentMagnitude : decimal.exponentMagnitude;
    }

    return decimal;
}

double magnitudeOf (const Decimal& decimal) noexcept
{
    if (decimal.digitCount == 0)
        return 0.0;

    if (decimal.leadingPower >= decidedPower)
        return infinity;

    if (decimal.leadingPower <= -decidedPower)
        return 0.0;

    // The digits as a whole number, times ten to the power of the last one.
    std::array<char, keptDigits + 1 + 8> text;
    auto* end = std::copy_n (decimal.digits.begin(), decimal.digitCount, text.begin());
    *end++ = 'e';
    const auto lastPower = decimal.leadingPower - (std::int64_t) decimal.digitCount + 1;
    end = std::to_chars (end, text.end(), lastPower).ptr;

    double magnitude = 0.0;
    if (std::from_chars (text.data(), end, magnitude).ec == std::errc::result_out_of_range)
        magnitude = decimal.leadingPower > 0 ? infinity : 0.0;

    return magnitude;
}
} // namespace

NumberText::NumberText (const juce::String& text)
{
    const char* c = text.getCharPointer().findEndOfWhitespace().getAddress();
    const bool negative = *c == '-';

    if (*c == '-' || *c == '+')
        ++c;

    std::int64_t frameworkExponentReach = 0;

    if (startsWithWord (c, "nan"))
    {
        number = std::numeric_limits<double>::quiet_NaN();
    }
    else if (startsWithWord (c, "inf"))
    {
        number = negative ? -infinity : infinity;
        magnitudeReachesOne = true;
    }
    else if (const auto decimal = readDecimal (c); decimal.hasDigits)
    {
        const auto magnitude = magnitudeOf (decimal);
        number = negative ? -magnitude : magnitude;
        writtenInDigits = true;
        magnitudeReachesOne = decimal.digitCount > 0 && decimal.leadingPower >= 0;

        // The framework adds the count of integer digits it passes over to
        // the exponent it has read, both in an int.
        frameworkExponentReach = decimal.exponentMagnitude + decimal.integerDigits;
    }

    if (frameworkExponentReach <= std::numeric_limits<int>::max())
    {
        frameworkFloat = (float) text.getDoubleValue();
        const auto ours = (float) number;
        readsAlike = frameworkFloat == ours || (std::isnan (frameworkFloat) && std::isnan (ours));
    }
}
