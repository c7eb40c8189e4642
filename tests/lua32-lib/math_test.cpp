// The mathematical library: degrees, the C functions, random and `^'.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "lib_fixture.h"

namespace {

class Math : public LuaLib, public ::testing::WithParamInterface<EvalCase> {};

// Results are compared as text with 16 significant digits, so a rounding difference in the last
// place fails a row: sin(30) must give 0.4999999999999999, not 0.5.
TEST_P(Math, Results) { EXPECT_EQ(eval(GetParam().expr), GetParam().expected); }

// Angles are in degrees both ways: atan2(1, -1) is 135. mod takes the sign of its first operand.
// The values after randomseed(1) are those of glibc's rand and would differ with another
// generator. From 0.84..., random(10) gives floor(8.4) + 1 = 9 and random(5, 7) gives 5 +
// floor(2.52) = 7.
INSTANTIATE_TEST_SUITE_P(
    Functions, Math,
    ::testing::Values(
        EvalCase{"SineOfThirtyDegrees", "sin(30)", "0.4999999999999999"}, EvalCase{"TangentOfFortyFiveDegrees", "tan(45)", "0.9999999999999999"},
        EvalCase{"CosineOfZero", "cos(0)", "1"}, EvalCase{"ArcSineOfOne", "asin(1)", "90"}, EvalCase{"ArcCosineOfOne", "acos(1)", "0"}, EvalCase{"ArcTangentOfOne", "atan(1)", "45"},
        EvalCase{"ArcTangentTwoFirstQuadrant", "atan2(1, 1)", "45"}, EvalCase{"ArcTangentTwoSecondQuadrant", "atan2(1, -1)", "135"}, EvalCase{"DegreesOfPi", "deg(PI)", "180"},
        EvalCase{"RadiansOfHalfTurn", "rad(180)", "3.141592653589793"}, EvalCase{"PiConstant", "PI", "3.141592653589793"},
        EvalCase{"ModOfNegativeKeepsSign", "mod(-7, 3)", "-1"}, EvalCase{"ModOfPositive", "mod(7, 3)", "1"}, EvalCase{"ModOfFraction", "mod(5.5, 2)", "1.5"},
        EvalCase{"FloorOfNegative", "floor(-2.5)", "-3"}, EvalCase{"CeilOfFraction", "ceil(2.1)", "3"}, EvalCase{"AbsOfNegative", "abs(-3)", "3"},
        EvalCase{"AbsOfNumericString", "abs('-2')", "2"}, EvalCase{"SquareRoot", "sqrt(16)", "4"}, EvalCase{"LogOfZero", "log(0)", "-inf"}, EvalCase{"ExpOfZero", "exp(0)", "1"},
        EvalCase{"LogTenOfThousand", "log10(1000)", "3"}, EvalCase{"FrexpOfEight", "frexp(8)", "0.5|4"}, EvalCase{"LdexpOfHalf", "ldexp(0.5, 4)", "8"},
        EvalCase{"MaxOfThree", "max(3, 9, 2)", "9"}, EvalCase{"MinWithNumericString", "min('4', 1)", "1"}, EvalCase{"MaxOfOne", "max(-1)", "-1"},
        EvalCase{"PowerOfTwo", "2^10", "1024"}, EvalCase{"PowerWithStringExponent", "2^'3'", "8"}, EvalCase{"NegativeExponent", "2^-1", "0.5"}, EvalCase{"PowerIsRightAssociative", "2^3^2", "512"},
        EvalCase{"RandomAfterSeedOne", "randomseed(1) return random()", "0.8401877171547095"},
        EvalCase{"RandomOfZeroIsUnitInterval", "randomseed(1) return random(0)", "0.8401877171547095"},
        EvalCase{"RandomUpToTen", "randomseed(1) return random(10)", "9"}, EvalCase{"RandomInRange", "randomseed(1) return random(5, 7)", "7"},
        EvalCase{"SeedRepeatsTheSequence", "randomseed(1) a = random() randomseed(1) return a == random()", "1"},
        EvalCase{"RandomStaysInRange", "randomseed(7) ok = 1 i = 0 while i < 200 do r = random(3) "
                 "if r < 1 or r > 3 or floor(r) ~= r then ok = nil end i = i + 1 end return ok",
                 "1"}),
    RowName());

class MathErrors : public LuaLib, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(MathErrors, Message) { EXPECT_EQ(error_of(GetParam().chunk), GetParam().message); }

// error_of adds no "return", so the power rows assign to x to be valid statements. With one number
// among the operands the fault is reported as an argument of `pow'; two strings, '2' ^ '3', give
// "undefined operation" although 2 ^ '3' works. random(-3) means the interval from 1 to -3, which
// is empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, MathErrors,
    ::testing::Values(ErrorCase{"PowerWithTableExponent", "x = 2 ^ {}", "bad argument #2 to function `pow' (number expected)"},
                      ErrorCase{"PowerOfTable", "x = {} ^ 2", "bad argument #1 to function `pow' (number expected)"},
                      ErrorCase{"PowerOfTwoStrings", "x = '2' ^ '3'", "undefined operation"},
                      ErrorCase{"MaxWithoutArguments", "max()", "bad argument #1 to function `max' (number expected)"},
                      ErrorCase{"MinWithNonNumber", "min(1, 'x')", "bad argument #2 to function `min' (number expected)"},
                      ErrorCase{"RandomEmptyInterval", "random(3, 1)", "bad argument #1 to function `random' (interval is empty)"},
                      ErrorCase{"RandomNegativeUpperBound", "random(-3)", "bad argument #1 to function `random' (interval is empty)"},
                      ErrorCase{"RandomseedWithoutArgument", "randomseed()", "bad argument #1 to function `randomseed' (number expected)"},
                      ErrorCase{"SineOfString", "sin('x')", "bad argument #1 to function `sin' (number expected)"},
                      ErrorCase{"ModWithOneArgument", "mod(1)", "bad argument #2 to function `mod' (number expected)"}),
    RowName());

// The format must be the one Lua uses for numbers, or equal values would give different text.
// Sixteen digits with sign, point and exponent take at most 23 characters, so 64 bytes are enough.
std::string number_text(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16g", d);
  return buf;
}

// mod takes a shortcut for whole numbers; every pair of this table, in both
// signs and around the limits of exact integers, must still give fmod's result,
// the sign of a zero included.
TEST_F(LuaLib, ModGivesWhatFmodGivesForEveryPair) {
  const double inf = std::numeric_limits<double>::infinity();
  // Both zeros are listed because they differ only in sign. 9007199254740991 is 2^53 - 1, up to
  // which a double holds every whole number; 2^53 and 2^60 lie beyond it, and 2^31 and 2^32 are
  // the edges of 32-bit integers. The 24 values make 576 pairs, zero divisors, infinities and nan
  // included.
  const double values[] = {0.0, -0.0, 1, -1, 3, -3, 7, -7, 20, 400000, 2.5, -0.5, 1e15, -1e15, 9007199254740991.0,
                           -9007199254740991.0, 9007199254740992.0, 1152921504606846976.0, 1e300, 4294967296.0,
                           2147483648.0, inf, -inf, std::nan("")};
  for (double a : values) {
    for (double b : values) {
      // The operands go in through the API and not as text in the chunk, which keeps their exact
      // bits and allows inf, nan and -0.
      lua_pushnumber(a);
      lua_setglobal("a");
      lua_pushnumber(b);
      lua_setglobal("b");
      // Comparing text is stricter and looser than == where needed: it tells -0 from 0, as in
      // mod(-7, 7), and lets nan equal nan.
      EXPECT_EQ(eval("mod(a, b)"), number_text(std::fmod(a, b))) << "mod(" << a << ", " << b << ")";
    }
  }
}

}  // namespace
