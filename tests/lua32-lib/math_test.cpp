// The mathematical library: degrees, the C functions, random and `^'.
#include "lib_fixture.h"

namespace {

class Math : public LuaLib, public ::testing::WithParamInterface<EvalCase> {};

TEST_P(Math, Results) { EXPECT_EQ(eval(GetParam().expr), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Functions, Math,
    ::testing::Values(
        EvalCase{"sin(30)", "0.4999999999999999"}, EvalCase{"tan(45)", "0.9999999999999999"},
        EvalCase{"cos(0)", "1"}, EvalCase{"asin(1)", "90"}, EvalCase{"acos(1)", "0"}, EvalCase{"atan(1)", "45"},
        EvalCase{"atan2(1, 1)", "45"}, EvalCase{"atan2(1, -1)", "135"}, EvalCase{"deg(PI)", "180"},
        EvalCase{"rad(180)", "3.141592653589793"}, EvalCase{"PI", "3.141592653589793"},
        EvalCase{"mod(-7, 3)", "-1"}, EvalCase{"mod(7, 3)", "1"}, EvalCase{"mod(5.5, 2)", "1.5"},
        EvalCase{"floor(-2.5)", "-3"}, EvalCase{"ceil(2.1)", "3"}, EvalCase{"abs(-3)", "3"},
        EvalCase{"abs('-2')", "2"}, EvalCase{"sqrt(16)", "4"}, EvalCase{"log(0)", "-inf"}, EvalCase{"exp(0)", "1"},
        EvalCase{"log10(1000)", "3"}, EvalCase{"frexp(8)", "0.5|4"}, EvalCase{"ldexp(0.5, 4)", "8"},
        EvalCase{"max(3, 9, 2)", "9"}, EvalCase{"min('4', 1)", "1"}, EvalCase{"max(-1)", "-1"},
        EvalCase{"2^10", "1024"}, EvalCase{"2^'3'", "8"}, EvalCase{"2^-1", "0.5"}, EvalCase{"2^3^2", "512"},
        EvalCase{"randomseed(1) return random()", "0.8401877171547095"},
        EvalCase{"randomseed(1) return random(0)", "0.8401877171547095"},
        EvalCase{"randomseed(1) return random(10)", "9"}, EvalCase{"randomseed(1) return random(5, 7)", "7"},
        EvalCase{"randomseed(1) a = random() randomseed(1) return a == random()", "1"},
        EvalCase{"randomseed(7) ok = 1 i = 0 while i < 200 do r = random(3) "
                 "if r < 1 or r > 3 or floor(r) ~= r then ok = nil end i = i + 1 end return ok",
                 "1"}));

class MathErrors : public LuaLib, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(MathErrors, Message) { EXPECT_EQ(error_of(GetParam().chunk), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(
    Texts, MathErrors,
    ::testing::Values(ErrorCase{"x = 2 ^ {}", "bad argument #2 to function `pow' (number expected)"},
                      ErrorCase{"x = {} ^ 2", "bad argument #1 to function `pow' (number expected)"},
                      ErrorCase{"x = '2' ^ '3'", "undefined operation"},
                      ErrorCase{"max()", "bad argument #1 to function `max' (number expected)"},
                      ErrorCase{"min(1, 'x')", "bad argument #2 to function `min' (number expected)"},
                      ErrorCase{"random(3, 1)", "bad argument #1 to function `random' (interval is empty)"},
                      ErrorCase{"random(-3)", "bad argument #1 to function `random' (interval is empty)"},
                      ErrorCase{"randomseed()", "bad argument #1 to function `randomseed' (number expected)"},
                      ErrorCase{"sin('x')", "bad argument #1 to function `sin' (number expected)"},
                      ErrorCase{"mod(1)", "bad argument #2 to function `mod' (number expected)"}));

}  // namespace
