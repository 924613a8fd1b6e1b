// Arbitrary-precision signed integers.
//
// The magnitude is kept in base 2^32, least significant digit first, with a
// separate sign flag.  Operands given as machine integers are split into at
// most two digits on the stack, so mixed arithmetic never allocates for them.

#ifndef BIG_INT_BIGINT_HH
#define BIG_INT_BIGINT_HH

#include <compare>
#include <concepts>
#include <type_traits>

class BigInt
{
public:
  typedef unsigned int onedig_t;
  typedef unsigned long long twodig_t;
  typedef long long llong_t;
  typedef unsigned long long ullong_t;

private:
  // Number of digits allocated; 0 marks an array that this object borrows
  // and must never release.
  unsigned capacity;
  // Number of digits in use; the top one is never zero.
  unsigned length;
  onedig_t *digit_array;
  // True for zero and positive values.
  bool nonnegative;

  // A value that borrows the given digits (capacity 0).
  BigInt(onedig_t *digits, unsigned len, bool nonneg):
      capacity(0), length(len), digit_array(digits), nonnegative(nonneg)
  {
  }

  static unsigned adjust_capacity(unsigned n);
  void allocate(unsigned n);
  void reallocate(unsigned n, bool keep);
  void make_room_for_machine_integer();
  void trim();
  void mul_digit(onedig_t d);
  static unsigned split(ullong_t x, onedig_t d[2]);
  static int compare_magnitude(const onedig_t *a, unsigned alen, const onedig_t *b, unsigned blen);
  int compare(const onedig_t *d, unsigned len, bool nonneg) const;

  // Quotient and remainder of a by a non-zero b; either output may be null.
  // The outputs must not be the same objects as the inputs.
  static void divide(const BigInt &a, const BigInt &b, BigInt *q, BigInt *r);
  static void division_by_zero();

public:
  BigInt();
  BigInt(int x);
  BigInt(long x);
  BigInt(long long x);
  BigInt(unsigned int x);
  BigInt(unsigned long x);
  BigInt(unsigned long long x);
  BigInt(const BigInt &other);
  // Reads an optional sign and then the digits of text in base.
  BigInt(const char *text, unsigned int base = 10);
  ~BigInt();

  BigInt &operator=(const BigInt &other);
  BigInt &operator=(llong_t x);
  BigInt &operator=(ullong_t x);
  template<std::integral T> BigInt &operator=(T x)
  {
    if constexpr(std::is_signed_v<T>)
      return *this = static_cast<llong_t>(x);
    else
      return *this = static_cast<ullong_t>(x);
  }
  // Reads decimal text with an optional sign.
  BigInt &operator=(const char *text);

  // Set from a machine integer; the array must hold at least two digits.
  void assign(llong_t x);
  void assign(ullong_t x);

  // -1, 0 or 1 as this value is less than, equal to or greater than x.
  int compare(const BigInt &x) const;
  int compare(llong_t x) const;
  int compare(ullong_t x) const;
  template<std::integral T> int compare(T x) const
  {
    if constexpr(std::is_signed_v<T>)
      return compare(static_cast<llong_t>(x));
    else
      return compare(static_cast<ullong_t>(x));
  }

  // Adds or multiplies by the signed magnitude (digits least significant
  // first).
  void add(const onedig_t *digits, unsigned len, bool nonneg);
  void mul(const onedig_t *digits, unsigned len, bool nonneg);

  BigInt &operator+=(const BigInt &x);
  BigInt &operator+=(llong_t x);
  BigInt &operator+=(ullong_t x);
  BigInt &operator-=(const BigInt &x);
  BigInt &operator-=(llong_t x);
  BigInt &operator-=(ullong_t x);
  BigInt &operator*=(const BigInt &x);
  BigInt &operator*=(llong_t x);
  BigInt &operator*=(ullong_t x);

  // Division truncates toward zero; the remainder has the sign of the
  // dividend.  A zero divisor writes "Division by zero." to the standard
  // error stream and leaves the value unchanged.
  BigInt &operator/=(const BigInt &x);
  BigInt &operator/=(llong_t x);
  BigInt &operator/=(ullong_t x);
  BigInt &operator%=(const BigInt &x);
  BigInt &operator%=(llong_t x);
  BigInt &operator%=(ullong_t x);

#define BIGINT_MACHINE_FORM(op)                                                                    \
  template<std::integral T> BigInt &operator op(T x)                                               \
  {                                                                                                \
    if constexpr(std::is_signed_v<T>)                                                              \
      return *this op static_cast<llong_t>(x);                                                     \
    else                                                                                           \
      return *this op static_cast<ullong_t>(x);                                                    \
  }
  BIGINT_MACHINE_FORM(+=)
  BIGINT_MACHINE_FORM(-=)
  BIGINT_MACHINE_FORM(*=)
  BIGINT_MACHINE_FORM(/=)
  BIGINT_MACHINE_FORM(%=)
#undef BIGINT_MACHINE_FORM

  // Sets q and r to the quotient and remainder of a / b; q and r may be the
  // same objects as a and b.  Returns true, with q and r unchanged and the
  // message written, when b is zero.
  static bool div(const BigInt &a, const BigInt &b, BigInt &q, BigInt &r);

  // Continues the value with the digits of text in base and returns the
  // first character not used; scan first takes an optional sign.
  const char *scan_on(const char *text, unsigned int base);
  const char *scan(const char *text, unsigned int base);

  // Writes the value in base into buffer (size bytes, NUL included) and
  // returns its first character, or null when the buffer is too small.
  char *as_string(char *buffer, unsigned int size, unsigned int base) const;
  // An upper bound of the number of digits of the magnitude in base.
  unsigned digits(unsigned int base) const;

  // Big-endian bytes of the magnitude; dump returns false (and writes zeros)
  // when the magnitude needs more than count bytes.
  void load(const unsigned char *bytes, unsigned count);
  bool dump(unsigned char *bytes, unsigned count) const;

  bool is_long() const;
  bool is_ulong() const;
  llong_t to_long() const;
  ullong_t to_ulong() const;

  bool is_zero() const
  {
    return length == 0;
  }
  bool is_negative() const
  {
    return !nonnegative;
  }
  bool is_positive() const
  {
    return nonnegative && length != 0;
  }
  void negate()
  {
    if(length != 0)
      nonnegative = !nonnegative;
  }
  void swap(BigInt &other);

  // Number of bits of the magnitude (0 for zero).
  ullong_t bit_length() const;
  // Multiply or divide (truncating toward zero) the value by 2^bits.
  void shift_left(ullong_t bits);
  void shift_right(ullong_t bits);

  BigInt operator-() const
  {
    BigInt r(*this);
    r.negate();
    return r;
  }

  friend bool operator==(const BigInt &a, const BigInt &b)
  {
    return a.compare(b) == 0;
  }
  friend std::strong_ordering operator<=>(const BigInt &a, const BigInt &b)
  {
    return a.compare(b) <=> 0;
  }
  template<std::integral T> friend bool operator==(const BigInt &a, T b)
  {
    return a.compare(b) == 0;
  }
  template<std::integral T> friend std::strong_ordering operator<=>(const BigInt &a, T b)
  {
    return a.compare(b) <=> 0;
  }
};

typedef BigInt mp_integer;

// The digit loop of long division: divides the m+n digits of u by the n
// digits of v (n >= 2), leaving the remainder in the low n digits of u and,
// when q is not null, the m quotient digits in q.  The caller has normalised
// v (top digit at least 2^31) and made the top digit of u lower than v's.
void digit_div(unsigned *u, const unsigned *v, unsigned n, unsigned *q, unsigned m);

#define BIGINT_BINARY_OPERATOR(op)                                                                 \
  inline BigInt operator op(const BigInt &a, const BigInt &b)                                      \
  {                                                                                                \
    BigInt r(a);                                                                                   \
    r op## = b;                                                                                    \
    return r;                                                                                      \
  }                                                                                                \
  template<std::integral T> BigInt operator op(const BigInt &a, T b)                               \
  {                                                                                                \
    BigInt r(a);                                                                                   \
    r op## = b;                                                                                    \
    return r;                                                                                      \
  }                                                                                                \
  template<std::integral T> BigInt operator op(T a, const BigInt &b)                               \
  {                                                                                                \
    BigInt r(a);                                                                                   \
    r op## = b;                                                                                    \
    return r;                                                                                      \
  }
BIGINT_BINARY_OPERATOR(+)
BIGINT_BINARY_OPERATOR(-)
BIGINT_BINARY_OPERATOR(*)
BIGINT_BINARY_OPERATOR(/)
BIGINT_BINARY_OPERATOR(%)
#undef BIGINT_BINARY_OPERATOR

inline void swap(BigInt &a, BigInt &b)
{
  a.swap(b);
}

#endif // BIG_INT_BIGINT_HH
