#pragma once

#include <juce_core/juce_core.h>

// The number a text starts with, delimited as the framework's own reader
// delimits it: white space, at most one sign, then "nan" or "inf" in any case,
// or digits with at most one point and an optional exponent. Whatever follows
// is ignored, and a text that starts with no number reads as 0.
//
// The framework's reader keeps its exponent in an int, which overflows on ten
// or more exponent digits, and it reads at most 18 significant digits. This
// reading takes any count of digits in either part: it rounds correctly, a
// magnitude beyond double's range reads as an infinity and one below it as a
// zero.
class NumberText
{
public:
    explicit NumberText (const juce::String& text);

    // The number, correctly rounded to double.
    double value() const noexcept { return number; }

    // Whether the number is written in digits, not as a word or not at all.
    bool isWrittenInDigits() const noexcept { return writtenInDigits; }

    // Whether the number's magnitude is at least 1, decided on the digits as
    // written rather than on the rounded value.
    bool reachesOne() const noexcept { return magnitudeReachesOne; }

    // Whether the framework's reader takes the text without fault and to the
    // same float: what every text that was ever read right does.
    bool frameworkReadsAlike() const noexcept { return readsAlike; }

    // The float a parameter takes from the text: the framework's own reading
    // where it reads alike, so that every such text keeps its value to the bit
    // (a zero keeps the sign the framework has always given it); this
    // reading's otherwise.
    float toFloat() const noexcept { return readsAlike ? frameworkFloat : (float) number; }

private:
    double number = 0.0;
    bool writtenInDigits = false;
    bool magnitudeReachesOne = false;
    bool readsAlike = false;
    float frameworkFloat = 0.0f;
};
