// The numbers of the options dialogs: shown so that reading them back gives the very
// same float, read whole and without the locale, stepped in decimal.
#include <gtest/gtest.h>

#include <random>

#include "controls/NumberText.h"

namespace {

using controls::FormatFull;
using controls::ParseNumber;
using controls::StepDecimal;

TEST(NumberText, ShownValuesReadBackExactly) {
    struct Case {
        float v;
        const char* text;
    };
    // Whole numbers keep one decimal, 1e-7 is written out without an exponent, and -0.0 loses its
    // sign, which the == below lets pass.
    const Case cases[] = {{1.6f, "1.6"},       {3.0f, "3.0"},       {2.25f, "2.25"},
                          {0.1f, "0.1"},       {8.0f, "8.0"},       {0.0f, "0.0"},
                          {-0.0f, "0.0"},      {-0.2f, "-0.2"},     {12.5f, "12.5"},
                          {1000.0f, "1000.0"}, {1e-7f, "0.0000001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFull(c.v), c.text);
        float back = -1.0f;
        ASSERT_TRUE(ParseNumber(FormatFull(c.v), back));
        EXPECT_EQ(back, c.v);
    }
    // Every float a setting may hold comes back bit for bit.
    std::mt19937 rng(7);
    // The fixed seed makes a failure repeatable, and the range runs past 1000, the largest number
    // the dialog accepts.
    std::uniform_real_distribution<float> any(0.0f, 2000.0f);
    for (int i = 0; i < 20000; ++i) {
        const float v = any(rng);
        float back = 0.0f;
        // ASSERT stops at the first bad value, where EXPECT could report thousands.
        ASSERT_TRUE(ParseNumber(FormatFull(v), back)) << v;
        ASSERT_EQ(back, v) << FormatFull(v);
    }
}

TEST(NumberText, ReadsOnlyWholeFiniteNumbers) {
    struct Case {
        const char* text;
        bool ok;
        float v;
    };
    // Spaces around a number, a plus sign and an exponent are accepted. Text after the number, a
    // decimal comma, and 1e999, which overflows a float, are refused.
    const Case cases[] = {{"2.5", true, 2.5f},   {" 2.5 ", true, 2.5f}, {"+3", true, 3.0f},
                          {"-0.5", true, -0.5f}, {"1e2", true, 100.0f}, {"2.5abc", false, 0},
                          {"", false, 0},        {"  ", false, 0},      {"abc", false, 0},
                          {"2,5", false, 0},     {"nan", false, 0},     {"inf", false, 0},
                          {"1e999", false, 0},   {"+", false, 0},       {"++1", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 42, so a failed parse that wrote to v would be noticed.
        float v = 42.0f;
        EXPECT_EQ(ParseNumber(c.text, v), c.ok);
        EXPECT_EQ(v, c.ok ? c.v : 42.0f);  // untouched on failure
    }
}

TEST(NumberText, StepsStayOnTheShownDigits) {
    struct Case {
        float v, step;
        const char* text;
    };
    // FormatFull shows as many digits as the float needs, so a rounding error in the sum would
    // betray itself by a long tail. 0.1 less 0.1 must be 0.0, and 9.95 gains a digit on its way to
    // 10.05.
    const Case cases[] = {{2.35f, 0.1f, "2.45"},   {2.25f, 0.1f, "2.35"}, {9.95f, 0.1f, "10.05"},
                          {0.05f, -0.1f, "-0.05"}, {1.6f, 1.0f, "2.6"},   {0.1f, -0.1f, "0.0"},
                          {99.5f, 1.0f, "100.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFull(StepDecimal(c.v, c.step)), c.text);
    }
    // A hundred steps of 0.1 from 0 end on 10.0, not 10.000002.
    float v = 0.0f;
    for (int i = 0; i < 100; ++i) {
        v = StepDecimal(v, 0.1f);
        // The longest text on the way is the last one, 10.0, with four characters.
        ASSERT_LE(FormatFull(v).size(), 4u) << FormatFull(v);
    }
    EXPECT_EQ(FormatFull(v), "10.0");
}

}  // namespace
