/*
 * Pins down the behaviour of the dynamic value type: which kind each constructor picks, which
 * conversions are allowed, and how objects and arrays are built, copied, indexed and iterated. A
 * null value is the flexible starting point, since key access turns it into an object and
 * push_back into an array, while other kinds reject access that does not fit them. Mismatches of
 * kind throw std::invalid_argument with both kind names in the text, and a bad index throws
 * std::out_of_range. Most checks read elements back through conversions, so they rely on the
 * conversion rules tested near the top.
 */
#include "kelo/core/base/value.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using kelo::value;
using kind = kelo::value::value_t;

namespace {

// The text of the std::invalid_argument thrown by `f`, or "" when nothing is thrown.
std::string error_of(const std::function<void()>& f) {
    // Only std::invalid_argument is turned into text; another exception type passes through and
    // fails the calling test.
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Value, ConstructorsPickTheKind) {
    struct Case {
        const char* name;
        value v;
        kind expected;
    };
    // The C string row guards overload choice: a const char* converts to bool by a built-in
    // conversion, which C++ prefers over a user-defined one to std::string. The integer rows show
    // that width is not kept, only whether the type was signed.
    const Case cases[] = {
        {"default", value(), kind::null},
        {"c string", value("abc"), kind::string},
        {"std::string", value(std::string("abc")), kind::string},
        {"bool", value(true), kind::boolean},
        {"int", value(-3), kind::integer},
        {"long", value(-3L), kind::integer},
        {"long long", value(-3LL), kind::integer},
        {"unsigned", value(3u), kind::unsigned_integer},
        {"unsigned long", value(3ul), kind::unsigned_integer},
        {"unsigned long long", value(3ull), kind::unsigned_integer},
        {"float", value(1.5f), kind::floating},
        {"double", value(1.5), kind::floating},
        {"kind object", value(kind::object), kind::object},
        {"kind array", value(kind::array), kind::array},
        {"static object", value::object(), kind::object},
        {"static array", value::array(), kind::array},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.v.type(), c.expected);
    }
}

TEST(Value, ExactConversionsReturnThePayload) {
    EXPECT_EQ(static_cast<long long>(value(5)), 5);
    // This is minus 2 to the 40th, too large for 32 bits, so it shows the payload is held in a
    // wider type.
    EXPECT_EQ(static_cast<long long>(value(-1099511627776LL)), -1099511627776LL);
    EXPECT_EQ(static_cast<int>(value(-7)), -7);
    EXPECT_EQ(static_cast<int>(value(0x100000005LL)), 5);  // low 32 bits
    EXPECT_EQ(static_cast<unsigned long long>(value(0xFFFFFFFFFFull)), 0xFFFFFFFFFFull);
    // Narrowing keeps the low 32 bits here too: 0x1FFFFFFFF loses its top bit and no range error
    // is raised.
    EXPECT_EQ(static_cast<unsigned int>(value(0x1FFFFFFFFull)), 0xFFFFFFFFu);
    EXPECT_TRUE(static_cast<bool>(value(true)));
    EXPECT_FALSE(static_cast<bool>(value(false)));
    EXPECT_DOUBLE_EQ(static_cast<double>(value(0.1)), 0.1);
    EXPECT_FLOAT_EQ(static_cast<float>(value(0.1)), 0.1f);
    // 0.5 is exact in binary, so going from float to double and back out adds no rounding that
    // could blur the check.
    EXPECT_DOUBLE_EQ(static_cast<double>(value(0.5f)), 0.5);  // widened
    const value hi("hi");
    const std::string& text = hi;
    // Equal addresses prove that the conversion hands out the stored string and not a temporary
    // copy; such a reference is valid only while the value lives and keeps that string.
    EXPECT_EQ(&text, &static_cast<const std::string&>(hi));  // a reference to the held text
    EXPECT_EQ(text, "hi");
    // The source is a temporary that dies at the end of this statement, so the text must be copied
    // and not bound by reference.
    std::string copy = value("copied");
    EXPECT_EQ(copy, "copied");
}

TEST(Value, MismatchedConversionsThrowWithTheKinds) {
    struct Case {
        const char* name;
        std::function<void()> convert;
        const char* text;
    };
    const value integer(5), unsigned_value(5u), real(1.0), boolean(true), text("x"), null;
    const value object = value::object(), array = value::array();
    // Conversions never coerce between kinds, even where the number would fit: 5 does not read as
    // a double, nor 5u as a signed integer. Callers must check the kind or use the matching type.
    const Case cases[] = {
        {"integer as unsigned", [&] { (void)static_cast<unsigned int>(integer); },
         "expected: unsigned, was: integer"},
        {"integer as string", [&] { (void)static_cast<const std::string&>(integer); },
         "expected: string, was: integer"},
        {"integer as float", [&] { (void)static_cast<double>(integer); },
         "expected: float, was: integer"},
        {"unsigned as integer", [&] { (void)static_cast<long long>(unsigned_value); },
         "expected: integer, was: unsigned"},
        {"float as integer", [&] { (void)static_cast<int>(real); },
         "expected: integer, was: float"},
        {"boolean as integer", [&] { (void)static_cast<long>(boolean); },
         "expected: integer, was: boolean"},
        {"string as boolean", [&] { (void)static_cast<bool>(text); },
         "expected: boolean, was: string"},
        {"null as float", [&] { (void)static_cast<float>(null); }, "expected: float, was: null"},
        {"object as unsigned", [&] { (void)static_cast<unsigned long long>(object); },
         "expected: unsigned, was: object"},
        {"array as string", [&] { (void)static_cast<const std::string&>(array); },
         "expected: string, was: array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(c.convert), c.text);
    }
}

TEST(Value, SizeAndEmptiness) {
    struct Case {
        const char* name;
        value v;
        std::size_t size;
        bool empty;
    };
    // Starts as null and becomes an object at the first key access.
    value two_members;
    two_members["a"] = 1;
    two_members["b"] = 2;
    // The two queries are independent. A string has size 1 whatever its length, yet empty() looks
    // at its text, so "" has size 1 and is empty. Numbers and booleans are never empty, not even 0
    // or false.
    const Case cases[] = {
        {"null", value(), 0, true},
        {"boolean", value(false), 1, false},
        {"integer 0", value(0), 1, false},
        {"float 0", value(0.0), 1, false},
        {"empty string", value(""), 1, true},
        {"string", value("ab"), 1, false},
        {"empty object", value::object(), 0, true},
        {"empty array", value::array(), 0, true},
        {"object", two_members, 2, false},
        {"array", value{1, 2, 3}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.v.size(), c.size);
        EXPECT_EQ(c.v.empty(), c.empty);
    }
}

TEST(Value, InitializerListBuildsObjectsFromPairsElseArrays) {
    // The outer list has one element, itself a two-element list starting with a string, so it is
    // read as a key and its value.
    const value single{{"code", 3}};
    ASSERT_TRUE(single.is_object());
    EXPECT_EQ(single.size(), 1u);
    EXPECT_EQ(static_cast<int>(single["code"]), 3);

    const value repeated{{"a", 1}, {"a", 2}};
    ASSERT_TRUE(repeated.is_object());
    EXPECT_EQ(repeated.size(), 1u);
    EXPECT_EQ(static_cast<int>(repeated["a"]), 1);  // the first pair wins

    // A single element that is not a pair turns the whole list into an array, and {"a", 1} then
    // stays a two-element array inside it.
    const value mixed{{"a", 1}, 7};
    ASSERT_TRUE(mixed.is_array());
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_TRUE(mixed[0].is_array());
    EXPECT_EQ(static_cast<int>(mixed[1]), 7);

    const value numbers{1, 2};
    ASSERT_TRUE(numbers.is_array());
    EXPECT_EQ(static_cast<int>(numbers[1]), 2);

    // A pair needs a string key and exactly two elements.
    EXPECT_TRUE((value{{1, 2}}).is_array());
    EXPECT_TRUE((value{{"a", 1, 2}}).is_array());

    // The list is spelled out because value{} would call the default constructor and give null.
    // With no element to break the pair rule, an empty list counts as an object.
    EXPECT_TRUE(value(std::initializer_list<value>{}).is_object());
}

TEST(Value, CopiesAreDeepAndMovesLeaveNull) {
    value original;
    // Two steps happen here: the key access makes the outer null an object with a null member, and
    // push_back makes that member an array.
    original["list"].push_back(value("x"));
    original["inner"]["n"] = 1;

    value copy = original;
    copy["list"].push_back(value("y"));
    copy["inner"]["n"] = 2;
    // The copy was changed at both nested levels, so unchanged contents here show that no child is
    // shared.
    EXPECT_EQ(original["list"].size(), 1u);
    EXPECT_EQ(static_cast<int>(original["inner"]["n"]), 1);
    EXPECT_EQ(copy["list"].size(), 2u);

    value moved = std::move(copy);
    EXPECT_TRUE(copy.is_null());  // NOLINT: use after move is the point
    EXPECT_EQ(static_cast<int>(moved["inner"]["n"]), 2);

    value assigned;
    assigned = original;
    // The first assignment left a list of one element; finding two afterwards shows the move
    // replaced the old content.
    assigned = std::move(moved);
    EXPECT_EQ(assigned["list"].size(), 2u);
    EXPECT_TRUE(moved.is_null());  // NOLINT
    assigned = assigned;           // self-assignment keeps the content
    EXPECT_EQ(assigned["list"].size(), 2u);
}

TEST(Value, KeyAccessInsertsNullMembers) {
    value v;
    EXPECT_TRUE(v["missing"].is_null());
    EXPECT_TRUE(v.is_object());
    EXPECT_EQ(v.size(), 1u);
    EXPECT_TRUE(v.has("missing"));
    EXPECT_FALSE(v.has("other"));

    // Key access inserts even through a const reference, so a plain lookup can change the size and
    // is not a pure read. Use has() to test for a key: the size of 2 below counts "missing" and
    // this one, so has("other") added nothing.
    const value& read_only = v;
    EXPECT_TRUE(read_only["added through const"].is_null());
    EXPECT_EQ(v.size(), 2u);

    // On kinds that are not objects, has() answers false and does not throw.
    EXPECT_FALSE(value(3).has("x"));
    EXPECT_FALSE(value::array().has("x"));
}

TEST(Value, UnservedAccessIsRejected) {
    // Not const, yet still rejected: only null changes kind on access, so an existing number is
    // never overwritten by a stray key or push.
    value scalar(3);
    EXPECT_EQ(error_of([&] { scalar["k"]; }), "expected: object, was: integer");
    EXPECT_EQ(error_of([&] { scalar[0]; }), "expected: array, was: integer");
    EXPECT_EQ(error_of([&] { scalar.push_back(value(1)); }), "expected: array, was: integer");
    // A const null cannot become an object, so key access throws here although it inserts on a
    // const value that already is one.
    const value const_null;
    EXPECT_EQ(error_of([&] { const_null["k"]; }), "expected: object, was: null");

    value array{1, 2};
    // Valid indexes are 0 and 1. Both the signed and the unsigned form are bounds-checked, and a
    // negative index does not count from the end.
    EXPECT_THROW(array[2], std::out_of_range);
    EXPECT_THROW(array[-1], std::out_of_range);
    EXPECT_THROW(array[2u], std::out_of_range);
    // Iterating a scalar is allowed and visits nothing, so a range loop over one does not throw.
    EXPECT_EQ(scalar.begin(), scalar.end());
}

TEST(Value, PushBackTurnsNullIntoArray) {
    value v;
    v.push_back(value(1));
    v.push_back(value("two"));
    ASSERT_TRUE(v.is_array());
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(static_cast<const std::string&>(v[1u]), "two");
}

TEST(Value, IteratesArraysInOrderAndObjectMembers) {
    value array{10, 20, 30};
    std::vector<int> seen;
    for (const value& element : array) seen.push_back(element);
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));

    // Iteration yields references to the stored elements, so assigning inside the loop changes the
    // array: 10 becomes 11.
    for (value& element : array) element = static_cast<int>(element) + 1;
    EXPECT_EQ(static_cast<int>(array[0]), 11);

    value object{{"a", 1}, {"b", 2}, {"c", 3}};
    // Sum and count do not depend on the visiting order, so the test makes no promise about the
    // order of object members.
    int sum = 0;
    int count = 0;
    for (auto it = object.begin(); it != object.end(); it++) {
        sum += static_cast<int>(*it);
        ++count;
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(sum, 6);

    auto it = array.begin();
    // The postfix form must return the position before the step, which is why the old iterator
    // still equals begin().
    auto old = it++;
    EXPECT_EQ(old, array.begin());
    EXPECT_NE(it, old);

    value empty_object = value::object();
    EXPECT_EQ(empty_object.begin(), empty_object.end());
    const value empty_array = value::array();
    EXPECT_EQ(empty_array.begin(), empty_array.end());
}

TEST(Value, KindNames) {
    EXPECT_STREQ(value::get_name(kind::object), "object");
    EXPECT_STREQ(value::get_name(kind::unsigned_integer), "unsigned");
    EXPECT_STREQ(value::get_name(kind::floating), "float");
    EXPECT_STREQ(value::get_name(kind::null), "null");
    // The numeric values are fixed as well, so reordering the kinds fails here even if their names
    // stay correct.
    EXPECT_EQ(static_cast<int>(kind::object), 0);
    EXPECT_EQ(static_cast<int>(kind::null), 7);
}
