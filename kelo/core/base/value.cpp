/*
 * Implements a variant value holding null, a scalar, a string, an array or an object, so values
 * can nest into trees. A type tag says which union member is live; strings, arrays and objects sit
 * on the heap and belong to exactly one value. Constructors set tag and member together, copies
 * are deep, moves leave null behind, and destroy frees by tag. Reads go through assert_type, which
 * throws on a mismatch instead of converting. A null value can become an object or array on first
 * write.
 */
#include "kelo/core/base/value.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace kelo {

namespace {

// Held by a unique_ptr until the caller releases it, so a throw while members are added does not
// leak the map.
std::unique_ptr<value::object_t> new_object() {
    auto map = std::make_unique<value::object_t>();
    map->max_load_factor(1.0f);
    return map;
}

// Rebuilds the map with the source's bucket count, member by member in the source's order.
value::object_t* copy_object(const value::object_t& source) {
    auto map = new_object();
    // Sizing the buckets up front also avoids rehashing while the members are added.
    map->rehash(source.bucket_count());
    for (const auto& member : source) map->emplace(member.first, member.second);
    return map.release();
}

bool is_pair(const value& v) {
    // The size test comes first, so v[0] cannot be out of range. {"a", 1} passes; {1, "a"} does
    // not.
    return v.is_array() && v.size() == 2 && v[0].is_string();
}

}  // namespace

value::value_u::value_u(const std::string& text) : string(new std::string(text)) {}

// Allocates an empty container or string, or zeroes the scalar. The union does not record its
// kind, so the owning value must carry the same tag or destroy would free the wrong member.
value::value_u::value_u(value_t kind) {
    switch (kind) {
        case value_t::object:
            object = new_object().release();
            break;
        case value_t::array:
            array = new array_t();
            break;
        case value_t::string:
            string = new std::string();
            break;
        case value_t::boolean:
            boolean = 0;
            break;
        case value_t::integer:
            integer = 0;
            break;
        case value_t::unsigned_integer:
            unsigned_integer = 0;
            break;
        case value_t::floating:
            floating = 0.0;
            break;
        case value_t::null:
            integer = 0;
            break;
    }
}

// A null pointer is stored as an empty string, not as a null value.
value::value(const char* text) : _type(value_t::string), _value(std::string(text ? text : "")) {}
value::value(const std::string& text) : _type(value_t::string), _value(text) {}
value::value(bool b) : _type(value_t::boolean) {
    _value.boolean = b ? 1 : 0;
}
value::value(int i) : _type(value_t::integer) {
    _value.integer = i;
}
value::value(long i) : _type(value_t::integer) {
    _value.integer = i;
}
value::value(long long i) : _type(value_t::integer) {
    _value.integer = i;
}
// Unsigned numbers are a kind of their own: value(5u) can be read as unsigned int, but reading it
// as int throws.
value::value(unsigned int u) : _type(value_t::unsigned_integer) {
    _value.unsigned_integer = u;
}
value::value(unsigned long u) : _type(value_t::unsigned_integer) {
    _value.unsigned_integer = u;
}
value::value(unsigned long long u) : _type(value_t::unsigned_integer) {
    _value.unsigned_integer = u;
}
value::value(float f) : _type(value_t::floating) {
    _value.floating = f;
}
value::value(double d) : _type(value_t::floating) {
    _value.floating = d;
}
value::value(value_t kind) : _type(kind), _value(kind) {}

// Nested lists are built first, as values. {{"a", 1}, {"b", 2}} holds only pairs and becomes an
// object, while {1, 2} becomes an array. An empty list has no element to fail the test and gives
// an object. For an array made of such pairs, start from array() and use push_back.
value::value(std::initializer_list<value> list) {
    bool pairs = true;
    for (const value& element : list) {
        if (!is_pair(element)) {
            pairs = false;
            break;
        }
    }
    if (pairs) {
        auto map = new_object();
        // emplace keeps the first of equal keys: {{"a", 1}, {"a", 2}} leaves a at 1.
        for (const value& element : list)
            map->emplace(static_cast<const std::string&>((*element._value.array)[0]),
                         (*element._value.array)[1]);
        _value.object = map.release();
        _type = value_t::object;
    } else {
        _value.array = new array_t(list);
        _type = value_t::array;
    }
}

value value::object() {
    return value(value_t::object);
}
value value::array() {
    return value(value_t::array);
}

// If an allocation throws here, the destructor does not run, so the tag set in advance is never
// used to free an unset pointer.
value::value(const value& other) : _type(other._type) {
    switch (other._type) {
        case value_t::object:
            _value.object = copy_object(*other._value.object);
            break;
        case value_t::array:
            // Copying the elements calls this constructor again for each, which makes the whole
            // tree independent of the source.
            _value.array = new array_t(*other._value.array);
            break;
        case value_t::string:
            _value.string = new std::string(*other._value.string);
            break;
        default:
            _value = other._value;
            break;
    }
}

value::value(value&& other) noexcept : _type(other._type), _value(other._value) {
    // The source must give up its pointer, or both destructors would delete the same object. Being
    // noexcept also lets standard containers move values when they grow.
    other._type = value_t::null;
    other._value.integer = 0;
}

// The argument is already a separate value, and the old content dies with it after the swap. So v
// = v["a"] works: the child is copied before its parent tree is freed, and a copy that throws
// leaves v unchanged.
value& value::operator=(value other) noexcept {
    swap(other);
    return *this;
}

value::~value() {
    destroy();
}

// Deleting a container destroys its nested values in turn. Resetting to null makes a second call
// do nothing.
void value::destroy() noexcept {
    switch (_type) {
        case value_t::object:
            delete _value.object;
            break;
        case value_t::array:
            delete _value.array;
            break;
        case value_t::string:
            delete _value.string;
            break;
        default:
            break;
    }
    _type = value_t::null;
    _value.integer = 0;
}

void value::swap(value& other) noexcept {
    // Tag and union must be exchanged together; no memory is allocated, so this cannot fail.
    std::swap(_type, other._type);
    std::swap(_value, other._value);
}

std::size_t value::size() const {
    switch (_type) {
        case value_t::object:
            return _value.object->size();
        case value_t::array:
            return _value.array->size();
        case value_t::null:
            return 0;
        default:
            // A string counts as one value whatever its length: value("abc").size() is 1.
            return 1;
    }
}

bool value::empty() const {
    switch (_type) {
        case value_t::object:
            return _value.object->empty();
        case value_t::array:
            return _value.array->empty();
        // Unlike size, this looks at the text: value("") has size 1 yet is empty. Numbers and
        // booleans are not empty, even 0 and false.
        case value_t::string:
            return _value.string->empty();
        case value_t::null:
            return true;
        default:
            return false;
    }
}

bool value::has(const std::string& key) const {
    // Gives false for other kinds instead of throwing, and adds nothing, unlike operator[]. A
    // member that holds null still counts as present.
    return _type == value_t::object && _value.object->count(key) != 0;
}

const char* value::get_name(value_t kind) {
    switch (kind) {
        case value_t::object:
            return "object";
        case value_t::array:
            return "array";
        case value_t::string:
            return "string";
        case value_t::boolean:
            return "boolean";
        case value_t::integer:
            return "integer";
        case value_t::unsigned_integer:
            return "unsigned";
        case value_t::floating:
            return "float";
        case value_t::null:
            return "null";
    }
    return "unknown";
}

void value::assert_type(value_t expected) const {
    // The kinds must match exactly: reading an integer as double throws "expected: float, was:
    // integer".
    if (_type == expected) return;
    throw std::invalid_argument(std::string("expected: ") + get_name(expected) +
                                ", was: " + get_name(_type));
}

value::operator const std::string&() const {
    assert_type(value_t::string);
    // The reference points into this value and is valid only while the value keeps its string.
    return *_value.string;
}

value::operator bool() const {
    assert_type(value_t::boolean);
    return _value.boolean != 0;
}

value::operator int() const {
    assert_type(value_t::integer);
    // Keeps the low 32 bits without a range check: 4294967297 reads as 1. Use long long for the
    // full number.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(_value.integer));
}

value::operator long() const {
    assert_type(value_t::integer);
    // Cut to 32 bits as well, so the result is the same whether long has 32 or 64 bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(_value.integer));
}

value::operator long long() const {
    assert_type(value_t::integer);
    return _value.integer;
}

value::operator unsigned int() const {
    assert_type(value_t::unsigned_integer);
    return static_cast<std::uint32_t>(_value.unsigned_integer);
}

value::operator unsigned long() const {
    assert_type(value_t::unsigned_integer);
    // Limited to 32 bits like the signed long; unsigned long long returns the whole number.
    return static_cast<std::uint32_t>(_value.unsigned_integer);
}

value::operator unsigned long long() const {
    assert_type(value_t::unsigned_integer);
    return _value.unsigned_integer;
}

value::operator float() const {
    assert_type(value_t::floating);
    return static_cast<float>(_value.floating);
}

value::operator double() const {
    assert_type(value_t::floating);
    return _value.floating;
}

value& value::member(const std::string& key) const {
    assert_type(value_t::object);
    // A missing key is inserted, even through a const value, because const does not extend to the
    // map behind the pointer. Call has first when a lookup must not change the object. An
    // insertion may rehash the map, which invalidates its iterators but not references to members.
    return (*_value.object)[key];
}

value& value::operator[](const char* key) {
    return (*this)[std::string(key ? key : "")];
}

value& value::operator[](const std::string& key) {
    // Only null is turned into an object; other kinds throw in member.
    if (_type == value_t::null) *this = object();
    return member(key);
}

value& value::operator[](const char* key) const {
    // The const overloads cannot convert null to an object, so null throws here.
    return member(std::string(key ? key : ""));
}
value& value::operator[](const std::string& key) const {
    return member(key);
}

std::size_t value::checked_index(long long index) const {
    assert_type(value_t::array);
    // The parameter is long long so that int and unsigned int both fit unchanged. Negatives are
    // refused before the cast, which would make them huge. Arrays do not grow by index: index 2 in
    // an array of two throws.
    if (index < 0 || static_cast<unsigned long long>(index) >= _value.array->size())
        throw std::out_of_range("index " + std::to_string(index) + " past an array of " +
                                std::to_string(_value.array->size()));
    return static_cast<std::size_t>(index);
}

value& value::operator[](int index) {
    const std::size_t at = checked_index(index);
    return (*_value.array)[at];
}

value& value::operator[](unsigned int index) {
    const std::size_t at = checked_index(index);
    return (*_value.array)[at];
}

const value& value::operator[](int index) const {
    const std::size_t at = checked_index(index);
    return (*_value.array)[at];
}

const value& value::operator[](unsigned int index) const {
    const std::size_t at = checked_index(index);
    return (*_value.array)[at];
}

void value::push_back(const value& v) {
    if (_type == value_t::null) *this = array();
    assert_type(value_t::array);
    // Growth may move the elements, so references and iterators into the array must not be kept
    // across this call.
    _value.array->push_back(v);
}

// An iterator carries its owner, a map position and an element pointer; the kind decides which of
// the last two is used.
value::iterator value::begin() {
    if (_type == value_t::object) return iterator(this, _value.object->begin(), nullptr);
    if (_type == value_t::array) return iterator(this, {}, _value.array->data());
    // For scalars, strings and null, begin and end get the same parts, so there is nothing to
    // visit.
    return iterator(this, {}, nullptr);
}

value::iterator value::end() {
    if (_type == value_t::object) return iterator(this, _value.object->end(), nullptr);
    if (_type == value_t::array)
        return iterator(this, {}, _value.array->data() + _value.array->size());
    return iterator(this, {}, nullptr);
}

value::const_iterator value::begin() const {
    // _value.object points to a non-const map even in a const value; as_const selects the map's
    // const iterator.
    if (_type == value_t::object)
        return const_iterator(this, std::as_const(*_value.object).begin(), nullptr);
    if (_type == value_t::array) return const_iterator(this, {}, _value.array->data());
    return const_iterator(this, {}, nullptr);
}

value::const_iterator value::end() const {
    if (_type == value_t::object)
        return const_iterator(this, std::as_const(*_value.object).end(), nullptr);
    if (_type == value_t::array)
        return const_iterator(this, {}, _value.array->data() + _value.array->size());
    return const_iterator(this, {}, nullptr);
}

}  // namespace kelo
