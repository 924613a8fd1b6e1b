// Arbitrary-precision signed integers: representation, construction,
// comparison, addition, multiplication, text and byte conversion.

#include "bigint.hh"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iostream>

typedef BigInt::onedig_t onedig_t;
typedef BigInt::twodig_t twodig_t;
typedef BigInt::llong_t llong_t;
typedef BigInt::ullong_t ullong_t;

namespace
{
// Digits are stored least significant first. Sums and products are formed in twodig_t; the cast to
// onedig_t keeps the low 32 bits and the shift by digit_bits yields the carry.
const unsigned digit_bits = 32;

// A scratch digit array: on the stack when it is small, else on the heap.
class scratcht
{
public:
  // heap is declared before data and so is initialised first, which the choice of data depends on.
  // The digits start out uninitialised.
  explicit scratcht(unsigned n):
      heap(n > local_size ? new onedig_t[n] : nullptr), data(heap ? heap : local)
  {
  }
  ~scratcht() { delete[] heap; }
  // Copying is ruled out because the destructor frees heap and data may point into the object's
  // own local array.
  scratcht(const scratcht &) = delete;
  scratcht &operator=(const scratcht &) = delete;
  onedig_t *get() { return data; }

private:
  static const unsigned local_size = 72;
  onedig_t local[local_size];
  onedig_t *heap;
  onedig_t *data;
};

// Rounds down: 16 gives 4 and 10 gives 3. Powers of two are exact, which as_string needs; digits
// uses the rounded value for an upper bound.
unsigned floor_log2(unsigned base)
{
  unsigned l = 0;
  while(base > 1)
  {
    base >>= 1;
    ++l;
  }
  return l;
}

// The magnitude of a signed machine integer, formed in unsigned arithmetic
// so that the smallest long long has one too.
ullong_t magnitude(llong_t x)
{
  // For -2^63 the cast gives 2^63, and 0 - 2^63 modulo 2^64 is 2^63 again, the right magnitude.
  return x < 0 ? 0ull - static_cast<ullong_t>(x) : static_cast<ullong_t>(x);
}

// Gives -1 for whatever is neither digit nor letter, including the terminating null, so scan_on
// stops at the end of the text. Letters count from 10 in either case; the caller checks the value
// against its base.
int digit_value(char c)
{
  if(c >= '0' && c <= '9')
    return c - '0';
  if(c >= 'a' && c <= 'z')
    c = static_cast<char>(c - 'a' + 'A');
  if(c >= 'A' && c <= 'Z')
    return c - 'A' + 10;
  return -1;
}

char digit_char(unsigned r)
{
  return static_cast<char>(r <= 9 ? '0' + r : 'A' + r - 10);
}
} // namespace

// Capacity for n digits: a multiple of eight digits less two, so that every
// array is a multiple of 32 bytes less 8.
unsigned BigInt::adjust_capacity(unsigned n)
{
  // 0 to 6 digits give 6, and 7 gives 8 * (16 / 8) - 2 = 14. The result is thus at least 6, so a
  // newly allocated array has room for the two digits of a machine integer.
  return 8 * ((n + 2 + 7) / 8) - 2;
}

// Takes a fresh owned array for n digits; the old contents are dropped.
void BigInt::allocate(unsigned n)
{
  // length is not touched and the new digits are uninitialised, so the caller must set both. A
  // capacity of 0 marks an array this object does not own, which is therefore not freed.
  unsigned c = adjust_capacity(n);
  onedig_t *a = new onedig_t[c];
  if(capacity != 0)
  {
    std::fill(digit_array, digit_array + capacity, 0u);
    delete[] digit_array;
  }
  digit_array = a;
  capacity = c;
}

// Makes sure that at least n digits are available; borrowed arrays are
// always replaced by owned ones.  With keep, the digits in use survive.
void BigInt::reallocate(unsigned n, bool keep)
{
  // An owned array that is large enough stays as it is, with stale digits possible above length;
  // callers clear what they read there. Without keep, length still has its old value and must be
  // set by the caller.
  if(capacity != 0 && capacity >= n)
    return;
  unsigned c = adjust_capacity(std::max(n, length));
  onedig_t *a = new onedig_t[c];
  if(keep)
    std::copy(digit_array, digit_array + length, a);
  if(capacity != 0)
  {
    std::fill(digit_array, digit_array + capacity, 0u);
    delete[] digit_array;
  }
  digit_array = a;
  capacity = c;
}

// Establishes the normal form: no zero digit at the top, and zero has length 0 and a plus sign.
// The comparisons rely on it, since they look at the sign and the length before any digit.
void BigInt::trim()
{
  while(length > 0 && digit_array[length - 1] == 0)
    --length;
  if(length == 0)
    nonnegative = true;
}

// Returns the number of significant digits, 0 for zero, which matches the normal form. Both
// elements of d are written in any case: 2^32 gives {0, 1} and 2, while 5 gives {5, 0} and 1.
unsigned BigInt::split(ullong_t x, onedig_t d[2])
{
  d[0] = static_cast<onedig_t>(x);
  d[1] = static_cast<onedig_t>(x >> digit_bits);
  return d[1] != 0 ? 2 : d[0] != 0 ? 1 : 0;
}

BigInt::BigInt(): capacity(0), length(0), digit_array(nullptr), nonnegative(true)
{
  // Even an empty value gets an array, so that the delegating constructors can call assign, which
  // writes two digits without checking the capacity.
  allocate(0);
}

BigInt::BigInt(int x): BigInt(static_cast<llong_t>(x))
{
}

BigInt::BigInt(long x): BigInt(static_cast<llong_t>(x))
{
}

BigInt::BigInt(long long x): BigInt()
{
  assign(x);
}

BigInt::BigInt(unsigned int x): BigInt(static_cast<ullong_t>(x))
{
}

BigInt::BigInt(unsigned long x): BigInt(static_cast<ullong_t>(x))
{
}

BigInt::BigInt(unsigned long long x): BigInt()
{
  assign(x);
}

// The copy owns its array even when other only borrows one. The members are set first because
// allocate reads capacity to decide whether there is an old array to free.
BigInt::BigInt(const BigInt &other): capacity(0), length(0), digit_array(nullptr), nonnegative(true)
{
  allocate(other.length);
  std::copy(other.digit_array, other.digit_array + other.length, digit_array);
  length = other.length;
  nonnegative = other.nonnegative;
}

BigInt::BigInt(const char *text, unsigned int base): BigInt()
{
  scan(text, base);
}

BigInt::~BigInt()
{
  if(capacity != 0)
  {
    std::fill(digit_array, digit_array + capacity, 0u);
    delete[] digit_array;
  }
}

BigInt &BigInt::operator=(const BigInt &other)
{
  if(this == &other)
    return *this;
  // A borrowed array is replaced here, not written through, even if it would be long enough.
  if(capacity == 0 || capacity < other.length)
    allocate(other.length);
  std::copy(other.digit_array, other.digit_array + other.length, digit_array);
  length = other.length;
  nonnegative = other.nonnegative;
  return *this;
}

// Machine integers need two digits; a borrowed array is simply abandoned.
void BigInt::make_room_for_machine_integer()
{
  // allocate and reallocate never produce fewer than 6 digits, so a capacity below 2 does not come
  // from them.
  if(capacity < 2)
  {
    capacity = 0;
    allocate(0);
  }
}

BigInt &BigInt::operator=(llong_t x)
{
  make_room_for_machine_integer();
  assign(x);
  return *this;
}

BigInt &BigInt::operator=(ullong_t x)
{
  make_room_for_machine_integer();
  assign(x);
  return *this;
}

BigInt &BigInt::operator=(const char *text)
{
  // scan_on appends to the digits already present and scan sets the sign only for '-', so both
  // must be reset first.
  length = 0;
  nonnegative = true;
  scan(text, 10);
  return *this;
}

// Writes two digits whatever the value; the array must be owned and have room for them.
void BigInt::assign(llong_t x)
{
  length = split(magnitude(x), digit_array);
  nonnegative = x >= 0;
}

void BigInt::assign(ullong_t x)
{
  length = split(x, digit_array);
  nonnegative = true;
}

// Exchanges pointers without copying digits; ownership moves along, because capacity is exchanged
// too.
void BigInt::swap(BigInt &other)
{
  std::swap(capacity, other.capacity);
  std::swap(length, other.length);
  std::swap(digit_array, other.digit_array);
  std::swap(nonnegative, other.nonnegative);
}

// Comparison

int BigInt::compare_magnitude(const onedig_t *a, unsigned alen, const onedig_t *b, unsigned blen)
{
  // A longer number is the larger one only if neither has zero digits at the top, so both operands
  // must be trimmed.
  if(alen != blen)
    return alen < blen ? -1 : 1;
  for(unsigned i = alen; i-- > 0;)
    if(a[i] != b[i])
      return a[i] < b[i] ? -1 : 1;
  return 0;
}

int BigInt::compare(const onedig_t *d, unsigned len, bool nonneg) const
{
  if(nonnegative != nonneg)
    return nonnegative ? 1 : -1;
  // With equal signs the larger magnitude is the larger value only for nonnegative numbers: for -5
  // and -3 the magnitudes give 1, and the result is -1.
  int c = compare_magnitude(digit_array, length, d, len);
  return nonnegative ? c : -c;
}

int BigInt::compare(const BigInt &x) const
{
  return compare(x.digit_array, x.length, x.nonnegative);
}

int BigInt::compare(llong_t x) const
{
  onedig_t d[2];
  ullong_t m = magnitude(x);
  unsigned len = split(m, d);
  return compare(d, len, x >= 0);
}

int BigInt::compare(ullong_t x) const
{
  onedig_t d[2];
  unsigned len = split(x, d);
  return compare(d, len, true);
}

// Addition and subtraction

void BigInt::add(const onedig_t *digits, unsigned len, bool nonneg)
{
  // The operand may be this value's own array (x += x): keep a copy, since
  // growing the array would release it.
  scratcht copy(digits == digit_array ? len : 0);
  if(digits == digit_array && len != 0)
  {
    std::copy(digits, digits + len, copy.get());
    digits = copy.get();
  }

  // The extra digit takes the final carry. Clearing everything above length lets the loops below
  // read the shorter value as if padded with zeros; reallocate also replaces a borrowed array
  // before it is written.
  unsigned longer = std::max(length, len);
  reallocate(longer + 1, true);
  std::fill(digit_array + length, digit_array + longer + 1, 0u);

  if(nonnegative == nonneg)
  {
    // The largest sum is 2 * (2^32 - 1) + 1 = 2^33 - 1, so the carry is 0 or 1. The top digit is
    // counted even when it is 0; trim removes it.
    twodig_t carry = 0;
    for(unsigned i = 0; i < longer; ++i)
    {
      twodig_t s = carry + digit_array[i] + (i < len ? digits[i] : 0u);
      digit_array[i] = static_cast<onedig_t>(s);
      carry = s >> digit_bits;
    }
    digit_array[longer] = static_cast<onedig_t>(carry);
    length = longer + 1;
  }
  else if(compare_magnitude(digit_array, length, digits, len) >= 0)
  {
    // |this| - |operand|; the sign stays.
    onedig_t borrow = 0;
    for(unsigned i = 0; i < length; ++i)
    {
      // The sum needs 64 bits: a digit of 0xFFFFFFFF plus a borrow is 2^32, which must compare as
      // greater than any digit. No borrow is left at the end, since the magnitude here is at least
      // the operand's.
      twodig_t sub = twodig_t(i < len ? digits[i] : 0u) + borrow;
      borrow = digit_array[i] < sub ? 1 : 0;
      digit_array[i] = static_cast<onedig_t>(digit_array[i] - sub);
    }
  }
  else
  {
    // |operand| - |this|; the operand's sign.
    onedig_t borrow = 0;
    for(unsigned i = 0; i < len; ++i)
    {
      // Digits of this value above its old length read as the zeros filled in above.
      twodig_t sub = twodig_t(digit_array[i]) + borrow;
      borrow = digits[i] < sub ? 1 : 0;
      digit_array[i] = static_cast<onedig_t>(digits[i] - sub);
    }
    length = len;
    nonnegative = nonneg;
  }
  trim();
}

BigInt &BigInt::operator+=(const BigInt &x)
{
  add(x.digit_array, x.length, x.nonnegative);
  return *this;
}

BigInt &BigInt::operator-=(const BigInt &x)
{
  if(&x == this)
  {
    length = 0;
    nonnegative = true;
    return *this;
  }
  // Subtracts by adding with the sign turned round. A zero operand keeps its plus sign, since
  // there is no negative zero.
  add(x.digit_array, x.length, !x.nonnegative || x.length == 0);
  return *this;
}

BigInt &BigInt::operator+=(llong_t x)
{
  onedig_t d[2];
  ullong_t m = magnitude(x);
  add(d, split(m, d), x >= 0);
  return *this;
}

BigInt &BigInt::operator+=(ullong_t x)
{
  onedig_t d[2];
  add(d, split(x, d), true);
  return *this;
}

BigInt &BigInt::operator-=(llong_t x)
{
  onedig_t d[2];
  ullong_t m = magnitude(x);
  // The sign is turned round: subtracting -5 adds 5. Zero counts as nonnegative, hence <= and not
  // <.
  add(d, split(m, d), x <= 0);
  return *this;
}

BigInt &BigInt::operator-=(ullong_t x)
{
  onedig_t d[2];
  add(d, split(x, d), x == 0);
  return *this;
}

// Multiplication

// Multiplies the magnitude by one digit, growing by a carry digit.
void BigInt::mul_digit(onedig_t d)
{
  if(d == 1)
    return;
  twodig_t carry = 0;
  for(unsigned i = 0; i < length; ++i)
  {
    // The largest value is (2^32 - 1)^2 + (2^32 - 1) = 2^64 - 2^32, so the product with its carry
    // fits twodig_t and the new carry fits one digit.
    twodig_t p = twodig_t(digit_array[i]) * d + carry;
    digit_array[i] = static_cast<onedig_t>(p);
    carry = p >> digit_bits;
  }
  if(carry != 0)
  {
    reallocate(length + 1, true);
    digit_array[length++] = static_cast<onedig_t>(carry);
  }
}

void BigInt::mul(const onedig_t *digits, unsigned len, bool nonneg)
{
  if(len == 0 || (len == 1 && digits[0] == 0))
  {
    length = 0;
    nonnegative = true;
    return;
  }

  // Taken before anything changes, because trim sets nonnegative when the product is zero.
  bool product_nonneg = nonnegative == nonneg;

  if(len == 1)
    mul_digit(digits[0]);
  else if(length <= 1)
  {
    if(length == 0)
    {
      nonnegative = true;
      return;
    }
    // The single digit becomes the multiplier and the longer operand the array. It has to be saved
    // first, as reallocate without keep and the copy destroy it; len + 1 leaves room for the carry
    // digit of mul_digit.
    onedig_t d = digit_array[0];
    reallocate(len + 1, false);
    std::copy(digits, digits + len, digit_array);
    length = len;
    mul_digit(d);
  }
  else
  {
    // A product has at most as many digits as both factors together, and often one less: 2^32 *
    // 2^32 reserves 4 digits and trims to 3.
    unsigned total = length + len;
    unsigned c = adjust_capacity(total);
    onedig_t *p = new onedig_t[c];
    std::fill(p, p + total, 0u);

    const onedig_t *outer = digit_array, *inner = digits;
    unsigned outer_len = length, inner_len = len;
    if(outer_len > inner_len)
    {
      std::swap(outer, inner);
      std::swap(outer_len, inner_len);
    }
    // Schoolbook multiplication with the shorter factor outside, which keeps the number of passes
    // small. Both factors are only read, so x *= x works.
    for(unsigned i = 0; i < outer_len; ++i)
    {
      twodig_t o = outer[i];
      if(o == 0)
        continue;
      twodig_t carry = 0;
      for(unsigned j = 0; j < inner_len; ++j)
      {
        // Cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
        twodig_t t = o * inner[j] + p[i + j] + carry;
        p[i + j] = static_cast<onedig_t>(t);
        carry = t >> digit_bits;
      }
      // Earlier rows reach only up to p[i + inner_len - 1], so this digit is still zero and can be
      // assigned instead of added to.
      p[i + inner_len] = static_cast<onedig_t>(carry);
    }

    // The old array may be released only now, since digits can point to it.
    if(capacity != 0)
    {
      std::fill(digit_array, digit_array + capacity, 0u);
      delete[] digit_array;
    }
    digit_array = p;
    capacity = c;
    length = total;
  }

  trim();
  nonnegative = length == 0 || product_nonneg;
}

BigInt &BigInt::operator*=(const BigInt &x)
{
  mul(x.digit_array, x.length, x.nonnegative);
  return *this;
}

BigInt &BigInt::operator*=(llong_t x)
{
  onedig_t d[2];
  ullong_t m = magnitude(x);
  mul(d, split(m, d), x >= 0);
  return *this;
}

BigInt &BigInt::operator*=(ullong_t x)
{
  onedig_t d[2];
  mul(d, split(x, d), true);
  return *this;
}

// Text

const char *BigInt::scan_on(const char *text, unsigned int base)
{
  assert(base >= 2 && base <= 36);

  // Digits are taken in chunks whose value fits into one digit, so that the
  // array is multiplied once per chunk instead of once per character.
  onedig_t chunk_limit = 0xFFFFFFFFu / base;
  for(;;)
  {
    onedig_t chunk = 0, scale = 1;
    // For base 10 the limit is 429496729, so scale stops at 10^9 after nine characters.
    // "1234567890123" is taken as 123456789 and then as 0123 with scale 10^4: 123456789 * 10^4 +
    // 123.
    while(scale <= chunk_limit)
    {
      int v = digit_value(*text);
      if(v < 0 || static_cast<unsigned>(v) >= base)
        break;
      chunk = chunk * base + static_cast<onedig_t>(v);
      scale *= base;
      ++text;
    }
    // No digit was read in this round: the text held none, or the previous chunk ended exactly at
    // its last digit.
    if(scale == 1)
      break;

    // Multiplies the value by scale and adds the chunk in one pass. For an empty value the chunk
    // itself becomes the first digit, and leading zeros add none.
    twodig_t carry = chunk;
    for(unsigned i = 0; i < length; ++i)
    {
      twodig_t t = twodig_t(digit_array[i]) * scale + carry;
      digit_array[i] = static_cast<onedig_t>(t);
      carry = t >> digit_bits;
    }
    if(carry != 0)
    {
      reallocate(length + 1, true);
      digit_array[length++] = static_cast<onedig_t>(carry);
    }
    if(scale <= chunk_limit)
      break; // the chunk ended at a character that is not a digit
  }

  // Also turns the sign of "-0", or of a lone "-", back to plus.
  trim();
  return text;
}

// Returns the position of the first character not consumed. Without a '-' the sign stays as it is,
// so callers start from a nonnegative zero.
const char *BigInt::scan(const char *text, unsigned int base)
{
  if(*text == '-')
  {
    nonnegative = false;
    ++text;
  }
  else if(*text == '+')
    ++text;
  return scan_on(text, base);
}

unsigned BigInt::digits(unsigned int base) const
{
  assert(base >= 2 && base <= 36);
  // An upper bound, from the full width of the digits and the rounded-down logarithm: one digit in
  // base 10 gives (32 + 2) / 3 = 11, where 10 would do. Sign and terminator are not counted, and
  // zero gives 0.
  ullong_t bits = ullong_t(digit_bits) * length;
  unsigned l = floor_log2(base);
  return static_cast<unsigned>((bits + l - 1) / l);
}

char *BigInt::as_string(char *buffer, unsigned int size, unsigned int base) const
{
  assert(base >= 2 && base <= 36);
  if(size < 2)
    return nullptr;

  // The text is built backwards from the end of the buffer, so the returned pointer is usually not
  // the start of the buffer. Whenever the next character has no room the result is null.
  char *p = buffer + size - 1;
  *p = '\0';

  if(length == 0)
  {
    *--p = '0';
    return p;
  }

  if((base & (base - 1)) == 0)
  {
    // A power of two: every output digit is a group of bits.
    unsigned l = floor_log2(base);
    ullong_t total = bit_length();
    // Bits are fetched singly because a group can cross a digit boundary, as bits 30 to 32 do in
    // base 8. The last group may be short: 255 in base 8 has groups 7, 7 and 3, giving "377".
    for(ullong_t bit = 0; bit < total; bit += l)
    {
      if(p == buffer)
        return nullptr;
      unsigned r = 0;
      for(unsigned k = 0; k < l && bit + k < total; ++k)
      {
        ullong_t b = bit + k;
        r |= ((digit_array[b / digit_bits] >> (b % digit_bits)) & 1u) << k;
      }
      *--p = digit_char(r);
    }
  }
  else
  {
    // Short division by the largest power of the base that fits one digit;
    // each remainder gives that many output digits.
    onedig_t chunk = base;
    unsigned per_chunk = 1;
    // Stops before the multiplication would overflow; base 10 ends with chunk 10^9 and per_chunk
    // 9.
    while(chunk <= 0xFFFFFFFFu / base)
    {
      chunk *= base;
      ++per_chunk;
    }

    // The division destroys its dividend, so it works on a copy.
    scratcht scratch(length);
    onedig_t *s = scratch.get();
    std::copy(digit_array, digit_array + length, s);
    unsigned slen = length;

    while(slen != 0)
    {
      twodig_t rem = 0;
      for(unsigned i = slen; i-- > 0;)
      {
        // rem is below chunk, so the quotient always fits one digit.
        twodig_t cur = (rem << digit_bits) | s[i];
        s[i] = static_cast<onedig_t>(cur / chunk);
        rem = cur % chunk;
      }
      // Shortening before the output lets slen == 0 identify the top chunk. Lower chunks keep
      // their zeros: 5000000007 first yields remainder 7, written as "000000007", and then "5".
      while(slen != 0 && s[slen - 1] == 0)
        --slen;

      for(unsigned k = 0; k < per_chunk; ++k)
      {
        if(slen == 0 && rem == 0)
          break; // no leading zeros in the top chunk
        if(p == buffer)
          return nullptr;
        *--p = digit_char(static_cast<unsigned>(rem % base));
        rem /= base;
      }
    }
  }

  if(!nonnegative)
  {
    if(p == buffer)
      return nullptr;
    *--p = '-';
  }
  return p;
}

// Bytes

void BigInt::load(const unsigned char *bytes, unsigned count)
{
  // The most significant byte comes first. Leading zero bytes are dropped so that they do not
  // enlarge the array. The sign is left alone, except that trim makes a zero nonnegative.
  while(count > 0 && *bytes == 0)
  {
    ++bytes;
    --count;
  }
  unsigned need = (count + 3) / 4;
  if(capacity == 0 || capacity < need)
    allocate(need);
  // The bytes are combined with |=, so the digits must start at zero. The bytes 01 02 03 04 05
  // need two digits: 0x02030405 and, above it, 0x01.
  std::fill(digit_array, digit_array + need, 0u);
  for(unsigned i = 0; i < count; ++i)
  {
    unsigned pos = count - 1 - i; // byte position from the low end
    digit_array[pos / 4] |= onedig_t(bytes[i]) << (8 * (pos % 4));
  }
  length = need;
  trim();
}

bool BigInt::dump(unsigned char *bytes, unsigned count) const
{
  std::fill(bytes, bytes + count, static_cast<unsigned char>(0));
  // Only the magnitude is written, right-aligned with the most significant byte first. If it does
  // not fit, the buffer is left all zero.
  ullong_t needed = (bit_length() + 7) / 8;
  if(needed > count)
    return false;
  for(unsigned pos = 0; pos < needed; ++pos)
    bytes[count - 1 - pos] = static_cast<unsigned char>(digit_array[pos / 4] >> (8 * (pos % 4)));
  return true;
}

// Machine integers

bool BigInt::is_long() const
{
  if(length > 2)
    return false;
  ullong_t m = to_ulong();
  const ullong_t limit = 1ull << 63;
  // The negative range reaches one further: -2^63 fits, 2^63 does not.
  return nonnegative ? m < limit : m <= limit;
}

bool BigInt::is_ulong() const
{
  return nonnegative && length <= 2;
}

llong_t BigInt::to_long() const
{
  ullong_t m = to_ulong();
  // Negates in unsigned arithmetic, so that -2^63 works as well. Values for which is_long is false
  // are reduced to their low 64 bits.
  return static_cast<llong_t>(nonnegative ? m : 0ull - m);
}

ullong_t BigInt::to_ulong() const
{
  // Ignores the sign and the digits above the second.
  ullong_t m = 0;
  if(length > 0)
    m = digit_array[0];
  if(length > 1)
    m |= ullong_t(digit_array[1]) << digit_bits;
  return m;
}

// Bits

ullong_t BigInt::bit_length() const
{
  if(length == 0)
    return 0;
  onedig_t top = digit_array[length - 1];
  unsigned b = 0;
  while(top != 0)
  {
    top >>= 1;
    ++b;
  }
  // Relies on a nonzero top digit: 2^32 has digits {0, 1} and gives 32 + 1 = 33.
  return ullong_t(length - 1) * digit_bits + b;
}

void BigInt::shift_left(ullong_t bits)
{
  if(length == 0 || bits == 0)
    return;
  ullong_t whole = bits / digit_bits;
  unsigned part = static_cast<unsigned>(bits % digit_bits);
  ullong_t new_length = length + whole + 1;
  // Within this bound the rounding in adjust_capacity cannot wrap around.
  assert(new_length <= 0xFFFFFFF0u);
  unsigned n = static_cast<unsigned>(new_length);
  reallocate(n, true);
  digit_array[length] = 0;
  std::fill(digit_array + length + 1, digit_array + n, 0u);
  // Runs from the top because every target lies at or above its sources. The digit cleared at
  // index length receives the bits pushed out of the old top digit: 0x80000001 shifted by 33
  // becomes {0, 2, 1}.
  for(unsigned i = length + 1; i-- > 0;)
  {
    onedig_t hi = digit_array[i] << part;
    // With part == 0 the shift would be by 32, the full width of a digit, which is undefined.
    onedig_t lo = (part != 0 && i > 0) ? digit_array[i - 1] >> (digit_bits - part) : 0u;
    digit_array[i + whole] = hi | lo;
  }
  std::fill(digit_array, digit_array + whole, 0u);
  length = n;
  trim();
}

// Shifts the magnitude and so rounds toward zero: -3 shifted by 1 gives -1, not -2.
void BigInt::shift_right(ullong_t bits)
{
  if(length == 0 || bits == 0)
    return;
  ullong_t whole = bits / digit_bits;
  if(whole >= length)
  {
    length = 0;
    nonnegative = true;
    return;
  }
  unsigned w = static_cast<unsigned>(whole);
  unsigned part = static_cast<unsigned>(bits % digit_bits);
  unsigned n = length - w;
  // Runs upward, because the sources lie at or above the target and must be read before they are
  // overwritten.
  for(unsigned i = 0; i < n; ++i)
  {
    onedig_t lo = digit_array[i + w] >> part;
    onedig_t hi =
      (part != 0 && i + w + 1 < length) ? digit_array[i + w + 1] << (digit_bits - part) : 0u;
    digit_array[i] = lo | hi;
  }
  length = n;
  trim();
}

// Division

void digit_div(unsigned *u, const unsigned *v, unsigned n, unsigned *q, unsigned m)
{
  // Schoolbook long division. The caller scales v so that its top digit is at least 2^31, and
  // supplies m + n digits in u whose top n digits are below v. The m quotient digits go to q, if
  // given, and the remainder stays in the low n digits of u. Two divisor digits are needed for the
  // estimate.
  assert(n >= 2);
  const twodig_t base = twodig_t(1) << digit_bits;
  const twodig_t vtop = v[n - 1];
  const twodig_t vnext = v[n - 2];

  for(unsigned j = m; j-- > 0;)
  {
    twodig_t qhat;
    // The plain estimate would be 2^32 or more here, while a quotient digit is at most 2^32 - 1.
    if(u[j + n] == v[n - 1])
      qhat = 0xFFFFFFFFu;
    else
      qhat = ((twodig_t(u[j + n]) << digit_bits) | u[j + n - 1]) / vtop;

    // Correct the estimate against the top two divisor digits (a 96-bit
    // comparison).
    const unsigned __int128 top3 = (static_cast<unsigned __int128>(u[j + n]) << 64) |
      (static_cast<unsigned __int128>(u[j + n - 1]) << 32) | u[j + n - 2];
    const unsigned __int128 v2 = (vtop << digit_bits) | vnext;
    // The estimate uses only leading digits of v and so can be too large, not too small. After
    // this loop it is at most one too large.
    while(static_cast<unsigned __int128>(qhat) * v2 > top3)
      --qhat;

    // u[j..j+n] -= qhat * v
    twodig_t carry = 0;
    onedig_t borrow = 0;
    for(unsigned i = 0; i < n; ++i)
    {
      twodig_t p = qhat * v[i] + carry;
      carry = p >> digit_bits;
      onedig_t low = static_cast<onedig_t>(p);
      twodig_t sub = twodig_t(low) + borrow;
      borrow = u[i + j] < sub ? 1 : 0;
      u[i + j] = static_cast<onedig_t>(u[i + j] - sub);
    }
    // carry + borrow can reach 2^32, so the sum is kept in twodig_t before the comparison.
    twodig_t sub = carry + borrow;
    bool negative = u[j + n] < sub;
    u[j + n] = static_cast<onedig_t>(u[j + n] - sub);

    if(negative)
    {
      // The estimate was one too large: add v back.
      twodig_t c = 0;
      for(unsigned i = 0; i < n; ++i)
      {
        twodig_t s = twodig_t(u[i + j]) + v[i] + c;
        u[i + j] = static_cast<onedig_t>(s);
        c = s >> digit_bits;
      }
      // The remainder is below v again and has no digit here; the carry out of the addition
      // cancels the earlier borrow.
      u[j + n] = 0;
      --qhat;
    }
    assert(qhat < base);

    if(q != nullptr)
      q[j] = static_cast<onedig_t>(qhat);
  }
}

// Only reports and returns, so each caller has to leave by itself.
void BigInt::division_by_zero()
{
  std::cerr << "Division by zero." << std::endl;
}

// Divides the magnitudes and sets the signs afterwards: the quotient is rounded toward zero and
// the remainder takes the sign of a, so -7 by 2 gives -3 and -1. Either result may be null, but
// neither may be one of the operands, which are still read after the results are written.
void BigInt::divide(const BigInt &a, const BigInt &b, BigInt *q, BigInt *r)
{
  assert(b.length != 0);
  assert(q != &a && q != &b && r != &a && r != &b);

  const bool q_nonneg = a.nonnegative == b.nonnegative;
  int c = compare_magnitude(a.digit_array, a.length, b.digit_array, b.length);

  if(c < 0)
  {
    if(q)
      *q = 0;
    if(r)
      *r = a;
    return;
  }

  if(c == 0)
  {
    if(q)
      *q = q_nonneg ? 1 : -1;
    if(r)
      *r = 0;
    return;
  }

  // The magnitude of b is smaller than that of a at this point, so both fit into 64 bits.
  if(a.length <= 2)
  {
    ullong_t x = a.to_ulong(), y = b.to_ulong();
    if(q)
    {
      *q = x / y;
      q->nonnegative = q_nonneg || q->length == 0;
    }
    if(r)
    {
      *r = x % y;
      r->nonnegative = a.nonnegative || r->length == 0;
    }
    return;
  }

  if(b.length == 1)
  {
    // Short division from the top digit down.
    const twodig_t d = b.digit_array[0];
    // carry stays below d, so each quotient digit fits into 32 bits.
    twodig_t carry = 0;
    if(q)
    {
      *q = a;
      for(unsigned i = q->length; i-- > 0;)
      {
        twodig_t cur = (carry << digit_bits) | q->digit_array[i];
        q->digit_array[i] = static_cast<onedig_t>(cur / d);
        carry = cur % d;
      }
      q->trim();
      q->nonnegative = q_nonneg || q->length == 0;
    }
    else
    {
      for(unsigned i = a.length; i-- > 0;)
        carry = ((carry << digit_bits) | a.digit_array[i]) % d;
    }
    if(r)
    {
      *r = carry;
      r->nonnegative = a.nonnegative || r->length == 0;
    }
    return;
  }

  // Long division on scratch copies.
  const unsigned n = b.length;
  // The factor that brings the top digit of b to at least 2^31, as digit_div needs. It is 1 if
  // that digit is already large and 2^31 if the digit is 1.
  const onedig_t f =
    static_cast<onedig_t>((twodig_t(1) << digit_bits) / (twodig_t(b.digit_array[n - 1]) + 1));

  // Two extra digits: one for the carry out of the scaling, one for the zero that may be put on
  // top below.
  scratcht vs(n), us(a.length + 2);
  onedig_t *v = vs.get(), *u = us.get();
  std::copy(b.digit_array, b.digit_array + n, v);
  std::copy(a.digit_array, a.digit_array + a.length, u);
  unsigned ulen = a.length;
  u[ulen] = 0;

  if(f != 1)
  {
    twodig_t carry = 0;
    for(unsigned i = 0; i < n; ++i)
    {
      twodig_t p = twodig_t(v[i]) * f + carry;
      v[i] = static_cast<onedig_t>(p);
      carry = p >> digit_bits;
    }
    // f is at most 2^32 / (top digit + 1), so the scaled divisor still has n digits.
    assert(carry == 0);
    carry = 0;
    for(unsigned i = 0; i < ulen; ++i)
    {
      twodig_t p = twodig_t(u[i]) * f + carry;
      u[i] = static_cast<onedig_t>(p);
      carry = p >> digit_bits;
    }
    u[ulen] = static_cast<onedig_t>(carry);
    if(carry != 0)
      ++ulen;
  }

  // The first quotient digit must fit into 32 bits, so the leading digit of u has to be smaller
  // than that of v, or be a zero put on top.
  if(u[ulen - 1] >= v[n - 1])
    u[ulen++] = 0;

  const unsigned m = ulen - n;
  if(q)
  {
    q->reallocate(m, false);
    digit_div(u, v, n, q->digit_array, m);
    q->length = m;
    q->trim();
    q->nonnegative = q_nonneg || q->length == 0;
  }
  else
    digit_div(u, v, n, nullptr, m);

  if(r)
  {
    // The remainder is the low n digits, scaled back by f.
    r->reallocate(n, false);
    // Both operands were multiplied by f, which leaves the quotient unchanged and makes the
    // remainder f times too large; this division is therefore exact.
    twodig_t carry = 0;
    for(unsigned i = n; i-- > 0;)
    {
      twodig_t cur = (carry << digit_bits) | u[i];
      r->digit_array[i] = static_cast<onedig_t>(cur / f);
      carry = cur % f;
    }
    assert(carry == 0);
    r->length = n;
    r->nonnegative = a.nonnegative;
    // Comes after the sign is set, so that a zero remainder of a negative dividend becomes
    // nonnegative.
    r->trim();
  }
}

// Returns true for a zero divisor, with q and r unchanged, and false on success.
bool BigInt::div(const BigInt &a, const BigInt &b, BigInt &q, BigInt &r)
{
  if(b.length == 0)
  {
    division_by_zero();
    return true;
  }
  // Results go to temporaries first, so that q or r may be the same object as a or b.
  BigInt tq, tr;
  divide(a, b, &tq, &tr);
  q.swap(tq);
  r.swap(tr);
  return false;
}

BigInt &BigInt::operator/=(const BigInt &x)
{
  if(x.length == 0)
  {
    division_by_zero();
    return *this;
  }
  BigInt t;
  // The dividend is this object, so the quotient is formed in t and swapped in; t then releases
  // the old array.
  divide(*this, x, &t, nullptr);
  swap(t);
  return *this;
}

BigInt &BigInt::operator%=(const BigInt &x)
{
  if(x.length == 0)
  {
    division_by_zero();
    return *this;
  }
  BigInt t;
  divide(*this, x, nullptr, &t);
  swap(t);
  return *this;
}

BigInt &BigInt::operator/=(llong_t x)
{
  onedig_t d[2];
  ullong_t m = magnitude(x);
  unsigned len = split(m, d);
  // d stays alive until the full division is done, so the temporary can refer to it. A zero x has
  // length 0 and is caught by the check in the general operator.
  return *this /= BigInt(d, len, x >= 0);
}

BigInt &BigInt::operator/=(ullong_t x)
{
  onedig_t d[2];
  unsigned len = split(x, d);
  return *this /= BigInt(d, len, true);
}

BigInt &BigInt::operator%=(llong_t x)
{
  onedig_t d[2];
  ullong_t m = magnitude(x);
  unsigned len = split(m, d);
  // The divisor's sign has no effect on the remainder: 7 by -2 leaves 1 and -7 by 2 leaves -1.
  return *this %= BigInt(d, len, x >= 0);
}

BigInt &BigInt::operator%=(ullong_t x)
{
  onedig_t d[2];
  unsigned len = split(x, d);
  return *this %= BigInt(d, len, true);
}
