// kelo::value: a small variant of eight kinds (null, boolean, integer, unsigned, float, string,
// array, object), the payload of events and launch parameters. Standard library only.
//
// Conversions are exact: reading a kind other than the held one throws std::invalid_argument
// ("expected: unsigned, was: integer"); there is no conversion between kinds.
//
// Note on braces: value{x} is the initializer-list form (a one-element array); use value(x)
// for a scalar. value{{"code", 3}} is the object {code: 3}; value{1, 2} the array [1, 2].
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelo {

template <bool Const>
class basic_value_iterator;

class value {
public:
    // The kind; the numbers and the display names (get_name) are fixed.
    enum class value_t : std::uint8_t {
        object = 0,
        array = 1,
        string = 2,
        boolean = 3,
        integer = 4,
        unsigned_integer = 5,
        floating = 6,
        null = 7,
    };

    using object_t = std::unordered_map<std::string, value>;
    using array_t = std::vector<value>;
    using iterator = basic_value_iterator<false>;
    using const_iterator = basic_value_iterator<true>;

    union value_u {
        object_t* object;
        array_t* array;
        std::string* string;
        std::uint8_t boolean;
        std::int64_t integer;
        std::uint64_t unsigned_integer;
        double floating;

        value_u() : integer(0) {}
        explicit value_u(const std::string& text);  // allocates a copy
        explicit value_u(value_t kind);             // empty container or zero of the kind
    };

    value() = default;
    value(const char* text);  // NOLINT: implicit on purpose, like every constructor below
    value(const std::string& text);
    value(bool b);
    value(int i);
    value(long i);
    value(long long i);
    value(unsigned int u);
    value(unsigned long u);
    value(unsigned long long u);
    value(float f);
    value(double d);
    value(value_t kind);
    // Every element a two-element array with a string first: an object of those pairs (the first
    // of a repeated key wins). Otherwise an array of the elements. An empty list: an empty object.
    value(std::initializer_list<value> list);

    static value object();
    static value array();

    value(const value& other);      // deep copy
    value(value&& other) noexcept;  // leaves other null
    value& operator=(value other) noexcept;
    ~value();

    void swap(value& other) noexcept;

    value_t type() const { return _type; }
    bool is_null() const { return _type == value_t::null; }
    bool is_object() const { return _type == value_t::object; }
    bool is_array() const { return _type == value_t::array; }
    bool is_string() const { return _type == value_t::string; }

    // Members of an object, elements of an array, 0 for null, 1 otherwise.
    std::size_t size() const;
    // No members / elements / characters; true for null; false for scalars.
    bool empty() const;
    // True only for an object holding the key.
    bool has(const std::string& key) const;

    static const char* get_name(value_t kind);
    // Throws std::invalid_argument("expected: <kind>, was: <actual>") on a mismatch.
    void assert_type(value_t expected) const;

    operator const std::string&() const;
    operator bool() const;
    operator int() const;   // low 32 bits of an integer
    operator long() const;  // low 32 bits of an integer
    operator long long() const;
    operator unsigned int() const;   // low 32 bits of an unsigned
    operator unsigned long() const;  // low 32 bits of an unsigned
    operator unsigned long long() const;
    operator float() const;
    operator double() const;

    // Member access. A null value first becomes an empty object; a missing key is inserted as
    // null, also through the const forms (the map is reached through the owned pointer).
    // Other kinds throw std::invalid_argument.
    value& operator[](const char* key);
    value& operator[](const std::string& key);
    value& operator[](const char* key) const;
    value& operator[](const std::string& key) const;

    // Array element. Throws std::invalid_argument on a non-array and std::out_of_range past the
    // end.
    value& operator[](int index);
    value& operator[](unsigned int index);
    const value& operator[](int index) const;
    const value& operator[](unsigned int index) const;

    // Appends a copy. A null value first becomes an empty array; other kinds throw.
    void push_back(const value& v);

    // Over the members (values, not keys) of an object or the elements of an array; empty for
    // every other kind.
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;

private:
    template <bool>
    friend class basic_value_iterator;

    value& member(const std::string& key) const;
    std::size_t checked_index(long long index) const;
    void destroy() noexcept;

    value_t _type = value_t::null;
    value_u _value;
};

template <bool Const>
class basic_value_iterator {
public:
    using owner_t = std::conditional_t<Const, const value, value>;
    using node_t =
        std::conditional_t<Const, value::object_t::const_iterator, value::object_t::iterator>;
    using iterator_category = std::forward_iterator_tag;
    using value_type = value;
    using difference_type = std::ptrdiff_t;
    using pointer = owner_t*;
    using reference = owner_t&;

    basic_value_iterator() = default;
    basic_value_iterator(owner_t* owner, node_t node, owner_t* element)
        : _owner(owner), _node(node), _element(element) {}

    reference operator*() const {
        if (_owner->is_object()) return _node->second;
        return *_element;
    }
    pointer operator->() const { return &**this; }
    basic_value_iterator& operator++() {
        if (_owner->is_object())
            ++_node;
        else
            ++_element;
        return *this;
    }
    basic_value_iterator operator++(int) {
        basic_value_iterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const basic_value_iterator& o) const {
        if (_owner != o._owner) return false;
        if (_owner == nullptr || !_owner->is_object()) return _element == o._element;
        return _node == o._node;
    }
    bool operator!=(const basic_value_iterator& o) const { return !(*this == o); }

private:
    owner_t* _owner = nullptr;
    node_t _node{};
    owner_t* _element = nullptr;
};

using value_iterator = value::iterator;

inline void swap(value& a, value& b) noexcept {
    a.swap(b);
}

}  // namespace kelo
