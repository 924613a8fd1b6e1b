// A small SMT-LIB 1.2 solver for the tests of the SMT decision procedure.
// Installed under the names z3, cvc3 and yices, it takes the command line
// of that solver, reads the benchmark (bit-vectors of at most 64 bits and
// predicates, no arrays), tries every value of the declared names (16 bits
// in all at most) and answers on its standard output in the form of that
// solver:
//   z3    -m Q                                          "sat", "x -> bv5[8]", "B0 -> true"
//   cvc3  +model -lang smtlib -output-lang smtlib Q     "sat", "  :assumption (= x bv5[8])",
//                                                       "  :assumption (B0)", "  :assumption (not
//                                                       B0)"
//   yices -smt -e Q                                     "sat"
// or "unsat". Anything it cannot read ends it with a message on standard
// error and status 1, without an answer.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A node counts as a list exactly when its atom is empty, so the parser must not store an empty
// atom. The text "()" becomes a list without elements, which the evaluator rejects as malformed.
struct sexprt
{
  std::string atom; // empty for a list
  std::vector<sexprt> list;
  bool is_list() const { return atom.empty(); }
};

// Thrown for input that cannot be handled. main catches it as a std::exception, together with the
// std::out_of_range of list.at() for a missing operand and the std::invalid_argument of std::stoul
// for a missing number.
struct failure: std::runtime_error
{
  using std::runtime_error::runtime_error;
};

class parsert
{
public:
  explicit parsert(const std::string &_text): text(_text) { }

  // Reads one expression from pos on and leaves pos just behind it. Each nested list is a
  // recursive call, so the nesting depth of the benchmark costs call stack.
  sexprt parse()
  {
    std::string t = token();
    if(t.empty())
      throw failure("unexpected end of the benchmark");
    if(t == ")")
      throw failure("unexpected )");
    sexprt result;
    if(t != "(")
    {
      result.atom = t;
      return result;
    }
    while(true)
    {
      // The closing parenthesis has to be seen before recursing, because parse() itself throws on
      // one.
      skip();
      if(pos >= text.size())
        throw failure("missing )");
      if(text[pos] == ')')
      {
        pos++;
        return result;
      }
      result.list.push_back(parse());
    }
  }

private:
  // Only a reference: the string given to the constructor must outlive the parser.
  const std::string &text;
  std::size_t pos = 0;

  void skip()
  {
    while(pos < text.size())
    {
      if(text[pos] == ';')
        while(pos < text.size() && text[pos] != '\n')
          pos++;
      else if(isspace(static_cast<unsigned char>(text[pos])))
        pos++;
      else
        break;
    }
  }

  // Gives the empty string only at the end of the text, which parse() relies on. Brackets and
  // colons do not end a token, so extract[7:0] is a single atom.
  std::string token()
  {
    skip();
    if(pos >= text.size())
      return "";
    const char c = text[pos];
    if(c == '(' || c == ')')
    {
      pos++;
      return std::string(1, c);
    }
    const std::size_t start = pos;
    // A text in braces is one token, braces included, so blanks and parentheses inside it do not
    // disturb the list structure.
    if(c == '{')
    {
      pos = text.find('}', pos);
      if(pos == std::string::npos)
        throw failure("missing }");
      pos++;
      return text.substr(start, pos - start);
    }
    while(pos < text.size() && !isspace(static_cast<unsigned char>(text[pos])) &&
          text[pos] != '(' && text[pos] != ')' && text[pos] != ';')
      pos++;
    return text.substr(start, pos - start);
  }
};

// make() clears the bits above the width; comparisons look at bits directly and need that.
struct bvt
{
  std::uint64_t bits;
  unsigned width;
};

std::uint64_t mask(unsigned width)
{
  // Shifting a 64-bit value by 64 is undefined in C++, hence the separate case for the full width.
  return width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
}

std::int64_t signed_value(const bvt &v)
{
  // With the top bit set, the bits above the width are filled with ones to give the two's
  // complement value: 1010 of width 4 becomes -6.
  if(v.width < 64 && (v.bits >> (v.width - 1)) & 1)
    return static_cast<std::int64_t>(v.bits | ~mask(v.width));
  return static_cast<std::int64_t>(v.bits);
}

// Operators compute in unsigned 64-bit arithmetic and pass their result through here, which makes
// it wrap at the width: 9 + 9 in 4 bits is 18, cut to 2.
bvt make(std::uint64_t bits, unsigned width)
{
  if(width == 0 || width > 64)
    throw failure("bit-vector width " + std::to_string(width) + " is not supported");
  return bvt{bits & mask(width), width};
}

// the numbers in brackets of an indexed name such as extract[7:0]
std::vector<unsigned> indices(const std::string &name, const std::string &head)
{
  std::vector<unsigned> result;
  std::size_t p = head.size() + 1;
  if(name.compare(0, head.size() + 1, head + "[") != 0 || name.back() != ']')
    throw failure("malformed " + name);
  // For extract[7:0], p starts at 8 and the rounds yield 7 and 0. The closing bracket checked
  // above guarantees that each search finds an end.
  while(p < name.size())
  {
    std::size_t end = name.find_first_of(":]", p);
    result.push_back(static_cast<unsigned>(std::stoul(name.substr(p, end - p))));
    p = end + 1;
  }
  return result;
}

bool starts(const std::string &s, const std::string &w)
{
  return s.compare(0, w.size(), w) == 0;
}

struct declarationt
{
  std::string name;
  unsigned width; // 0 for a predicate
};

class evaluatort
{
public:
  // Holds the declared names and the let bindings in scope. main overwrites the declared entries
  // for each assignment, so a let must leave the map as it found it.
  std::map<std::string, bvt> terms;
  std::map<std::string, bool> predicates;

  bool formula(const sexprt &e)
  {
    if(!e.is_list())
    {
      if(e.atom == "true")
        return true;
      if(e.atom == "false")
        return false;
      auto it = predicates.find(e.atom);
      if(it == predicates.end())
        throw failure("unknown predicate " + e.atom);
      return it->second;
    }
    if(e.list.empty() || e.list[0].is_list())
      throw failure("malformed formula");

    const std::string &op = e.list[0].atom;
    const std::size_t n = e.list.size() - 1;
    // Operands count from 1, since list[0] is the operator.
    auto f = [&](std::size_t i) { return formula(e.list.at(i)); };
    auto t = [&](std::size_t i) { return term(e.list.at(i)); };

    if(op == "not")
      return !f(1);
    if(op == "and" || op == "or")
    {
      // Starts from the neutral value, so "and" without operands is true and "or" is false. Once
      // the result is settled, && and || skip evaluating the remaining operands.
      bool result = op == "and";
      for(std::size_t i = 1; i <= n; i++)
        result = op == "and" ? (result && f(i)) : (result || f(i));
      return result;
    }
    if(op == "xor")
    {
      // Parity: true when an odd number of operands hold.
      bool result = false;
      for(std::size_t i = 1; i <= n; i++)
        result = result != f(i);
      return result;
    }
    if(op == "implies")
      return !f(1) || f(2);
    if(op == "iff")
      return f(1) == f(2);
    if(op == "if_then_else")
      return f(1) ? f(2) : f(3);
    if(op == "=")
    {
      // Every operand is compared with the first one; the first difference ends the comparison and
      // leaves later operands unevaluated.
      const bvt first = t(1);
      for(std::size_t i = 2; i <= n; i++)
      {
        const bvt other = t(i);
        if(other.width != first.width)
          throw failure("= of different widths");
        if(other.bits != first.bits)
          return false;
      }
      return true;
    }
    // The callback decides how the body is read: as a formula here, as a term when term() calls
    // let.
    if(op == "let" || op == "flet")
      return let(e, [&](std::size_t i) { return formula(e.list.at(i)); });

    if(starts(op, "bv") && n == 2)
    {
      const bvt a = t(1), b = t(2);
      if(op == "bvult")
        return a.bits < b.bits;
      if(op == "bvule")
        return a.bits <= b.bits;
      if(op == "bvugt")
        return a.bits > b.bits;
      if(op == "bvuge")
        return a.bits >= b.bits;
      if(op == "bvslt")
        return signed_value(a) < signed_value(b);
      if(op == "bvsle")
        return signed_value(a) <= signed_value(b);
      if(op == "bvsgt")
        return signed_value(a) > signed_value(b);
      if(op == "bvsge")
        return signed_value(a) >= signed_value(b);
    }
    throw failure("unknown predicate " + op);
  }

  bvt term(const sexprt &e)
  {
    if(!e.is_list())
    {
      const std::string &a = e.atom;
      if(a == "bit0")
        return make(0, 1);
      if(a == "bit1")
        return make(1, 1);
      // Bound names are looked up before constants, so a declared name that begins with bv is
      // still found.
      auto it = terms.find(a);
      if(it != terms.end())
        return it->second;
      if(starts(a, "bv") && a.find('[') != std::string::npos)
      {
        // For bv5[8], open is 3: the digits between "bv" and the bracket give 5, and the "x" put
        // before "[8]" lets indices() read the width 8.
        const std::size_t open = a.find('[');
        return make(std::stoull(a.substr(2, open - 2)), indices("x" + a.substr(open), "x")[0]);
      }
      throw failure("unknown term " + a);
    }
    if(e.list.empty() || e.list[0].is_list())
      throw failure("malformed term");

    const std::string &op = e.list[0].atom;
    const std::size_t n = e.list.size() - 1;
    auto t = [&](std::size_t i) { return term(e.list.at(i)); };

    // Only the chosen branch is evaluated.
    if(op == "ite")
      return formula(e.list.at(1)) ? t(2) : t(3);
    if(op == "let")
      return let(e, [&](std::size_t i) { return term(e.list.at(i)); });
    if(op == "concat")
    {
      bvt result = t(1);
      for(std::size_t i = 2; i <= n; i++)
      {
        const bvt low = t(i);
        // The first operand ends up in the highest bits: bv5[8] followed by bv3[4] gives 5 * 16 +
        // 3 = 83 of width 12.
        result = make((result.bits << low.width) | low.bits, result.width + low.width);
      }
      return result;
    }
    if(starts(op, "extract["))
    {
      const std::vector<unsigned> ij = indices(op, "extract");
      const bvt a = t(1);
      if(ij.size() != 2 || ij[0] < ij[1] || ij[0] >= a.width)
        throw failure("bad " + op);
      // Both bounds are inclusive, hence the + 1: extract[7:4] of 171 (10101011) shifts to 10 and
      // has width 4.
      return make(a.bits >> ij[1], ij[0] - ij[1] + 1);
    }
    if(starts(op, "zero_extend[") || starts(op, "sign_extend["))
    {
      const bool sign = op[0] == 's';
      const unsigned k = indices(op, sign ? "sign_extend" : "zero_extend").at(0);
      const bvt a = t(1);
      if(k == 0)
        return a;
      // signed_value() has already spread the sign over 64 bits, and make() cuts that to the new
      // width: 1010 sign-extended by 4 becomes 11111010.
      return make(sign ? static_cast<std::uint64_t>(signed_value(a)) : a.bits, a.width + k);
    }
    if(starts(op, "repeat["))
    {
      const unsigned k = indices(op, "repeat").at(0);
      const bvt a = t(1);
      bvt result = a;
      // The result starts as one copy, so k - 1 more are appended: repeat[3] of 10 gives 101010.
      for(unsigned i = 1; i < k; i++)
        result = make((result.bits << a.width) | a.bits, result.width + a.width);
      return result;
    }
    if(op == "bvnot")
    {
      const bvt a = t(1);
      return make(~a.bits, a.width);
    }
    if(op == "bvneg")
    {
      const bvt a = t(1);
      return make(~a.bits + 1, a.width);
    }

    // binary operators, folded left over further operands
    bvt result = t(1);
    // Folding left makes (bvsub a b c) mean (a - b) - c. The width check comes first because
    // binary() takes the width from its left operand alone.
    for(std::size_t i = 2; i <= n; i++)
    {
      const bvt b = t(i);
      if(b.width != result.width)
        throw failure(op + " of different widths");
      result = binary(op, result, b);
    }
    // With a single operand the loop never ran and binary() never saw the operator, so an unknown
    // unary name is caught here.
    if(n < 2)
      throw failure("unknown function " + op);
    return result;
  }

private:
  template<class evalt> auto let(const sexprt &e, evalt body) -> decltype(body(0))
  {
    // (let (?x t) body) or (flet ($x f) body)
    const sexprt &binding = e.list.at(1);
    if(!binding.is_list() || binding.list.size() != 2 || binding.list[0].is_list())
      throw failure("malformed let");
    const std::string &name = binding.list[0].atom;
    if(e.list[0].atom == "flet")
    {
      // The value is computed before the name is bound, so it still sees an outer binding of the
      // same name. Restoring the whole saved map afterwards brings back a shadowed entry or
      // removes a new one.
      const bool value = formula(binding.list[1]);
      auto saved = predicates;
      predicates[name] = value;
      auto result = body(2);
      predicates = saved;
      return result;
    }
    const bvt value = term(binding.list[1]);
    auto saved = terms;
    terms[name] = value;
    auto result = body(2);
    terms = saved;
    return result;
  }

  static bvt binary(const std::string &op, const bvt &a, const bvt &b)
  {
    const unsigned w = a.width;
    const std::uint64_t x = a.bits, y = b.bits;
    if(op == "bvadd")
      return make(x + y, w);
    if(op == "bvsub")
      return make(x - y, w);
    if(op == "bvmul")
      return make(x * y, w);
    if(op == "bvand")
      return make(x & y, w);
    if(op == "bvor")
      return make(x | y, w);
    if(op == "bvxor")
      return make(x ^ y, w);
    if(op == "bvnand")
      return make(~(x & y), w);
    if(op == "bvnor")
      return make(~(x | y), w);
    // Division by zero has a fixed result: all ones as the quotient, the dividend as the
    // remainder.
    if(op == "bvudiv")
      return make(y == 0 ? mask(w) : x / y, w);
    if(op == "bvurem")
      return make(y == 0 ? x : x % y, w);
    // Amounts of at least the width are handled apart, as C++ leaves shifts by 64 or more
    // undefined.
    if(op == "bvshl")
      return make(y >= w ? 0 : x << y, w);
    if(op == "bvlshr")
      return make(y >= w ? 0 : x >> y, w);
    if(op == "bvashr")
    {
      const std::int64_t s = signed_value(a);
      // An oversized shift leaves only copies of the sign bit. In 4 bits, 1000 (-8) shifted by 1
      // is -4, that is 1100.
      return make(static_cast<std::uint64_t>(y >= w ? (s < 0 ? -1 : 0) : s >> y), w);
    }
    if(op == "bvsdiv" || op == "bvsrem")
    {
      const std::int64_t s = signed_value(a), t = signed_value(b);
      // By a zero divisor, a negative dividend gives quotient 1, any other all ones; the remainder
      // is the dividend.
      if(t == 0)
        return op == "bvsdiv" ? make(s < 0 ? 1 : mask(w), w) : a;
      // C++ truncates toward zero and gives the remainder the sign of the dividend: -7 by 2 is -3,
      // remainder -1.
      return make(static_cast<std::uint64_t>(op == "bvsdiv" ? s / t : s % t), w);
    }
    throw failure("unknown function " + op);
  }
};

void usage(const std::string &form)
{
  std::cerr << form << " (test solver): unexpected command line\n";
}

} // namespace

int main(int argc, char **argv)
{
  // Only the last path component of the program name selects which solver to imitate.
  std::string form = argv[0];
  if(form.find('/') != std::string::npos)
    form = form.substr(form.rfind('/') + 1);

  const std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::string> options;
  if(form == "z3")
    options = {"-m"};
  else if(form == "cvc3")
    options = {"+model", "-lang", "smtlib", "-output-lang", "smtlib"};
  else if(form == "yices")
    options = {"-smt", "-e"};
  else
  {
    std::cerr << "test solver: call me z3, cvc3 or yices\n";
    return 1;
  }

  // The size is compared first: it keeps std::equal within args and guarantees that args.back(),
  // the benchmark, exists.
  if(args.size() != options.size() + 1 || !std::equal(options.begin(), options.end(), args.begin()))
  {
    usage(form);
    return 1;
  }

  std::ifstream in(args.back());
  if(!in)
  {
    std::cerr << form << ": cannot open " << args.back() << "\n";
    return 1;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  try
  {
    parsert parser(text);
    const sexprt benchmark = parser.parse();
    if(!benchmark.is_list() || benchmark.list.size() < 2 || benchmark.list[0].atom != "benchmark")
      throw failure("not a benchmark");

    std::vector<declarationt> declarations;
    // Points into benchmark, which must stay alive and unchanged during the search.
    std::vector<const sexprt *> formulas;
    unsigned bits = 0;

    // Attributes and values alternate from element 2 on; pairs with other attributes are ignored.
    for(std::size_t i = 2; i + 1 < benchmark.list.size(); i += 2)
    {
      const std::string &attribute = benchmark.list[i].atom;
      const sexprt &value = benchmark.list[i + 1];
      if(attribute == ":extrapreds" || attribute == ":extrafuns")
      {
        for(const sexprt &d : value.list)
        {
          if(!d.is_list() || d.list.empty())
            throw failure("malformed declaration");
          declarationt declaration{d.list[0].atom, 0};
          if(attribute == ":extrafuns")
          {
            if(d.list.size() != 2 || !starts(d.list[1].atom, "BitVec["))
              throw failure("sort of " + declaration.name + " is not supported");
            declaration.width = indices(d.list[1].atom, "BitVec").at(0);
          }
          bits += declaration.width == 0 ? 1 : declaration.width;
          declarations.push_back(declaration);
        }
      }
      else if(attribute == ":assumption" || attribute == ":formula")
        formulas.push_back(&value);
    }

    if(bits > 16)
      throw failure("more than 16 bits of unknowns");

    evaluatort eval;
    // Without declared names bits is 0 and the loop still runs once, so closed formulas are
    // evaluated too.
    for(std::uint64_t assignment = 0; assignment < (std::uint64_t(1) << bits); assignment++)
    {
      std::uint64_t rest = assignment;
      // Deals out the bits of the counter, lowest to the first declaration. With x of width 2 and
      // then a predicate B0, assignment 6 (110) gives x = 2 and B0 = true.
      for(const declarationt &d : declarations)
      {
        if(d.width == 0)
        {
          eval.predicates[d.name] = rest & 1;
          rest >>= 1;
        }
        else
        {
          eval.terms[d.name] = make(rest, d.width);
          rest >>= d.width;
        }
      }

      bool holds = true;
      for(const sexprt *f : formulas)
        if(!eval.formula(*f))
        {
          holds = false;
          break;
        }
      if(!holds)
        continue;

      // The first assignment that satisfies all formulas is reported, so the model is the same on
      // every run.
      std::cout << "sat\n";
      for(const declarationt &d : declarations)
      {
        if(form == "yices")
          break;
        if(d.width == 0)
        {
          const bool value = eval.predicates[d.name];
          if(form == "z3")
            std::cout << d.name << " -> " << (value ? "true" : "false") << "\n";
          else if(value)
            std::cout << "  :assumption (" << d.name << ")\n";
          else
            std::cout << "  :assumption (not " << d.name << ")\n";
        }
        else
        {
          const std::string constant =
            "bv" + std::to_string(eval.terms[d.name].bits) + "[" + std::to_string(d.width) + "]";
          if(form == "z3")
            std::cout << d.name << " -> " << constant << "\n";
          else
            std::cout << "  :assumption (= " << d.name << " " << constant << ")\n";
        }
      }
      return 0;
    }

    // Reached only after every assignment has failed some formula.
    std::cout << "unsat\n";
    return 0;
  }
  catch(const std::exception &e)
  {
    std::cerr << form << ": " << e.what() << "\n";
    return 1;
  }
}
