// The nudex command line for the tests: "nudexl <query file>" reads the
// text that the nudex converter writes (Boolean and small bit-vector
// declarations, definitions, AXIOM and ASSERT facts, "//" comments, and
// the closing "QUERY FALSE;" and "COUNTERMODEL;"), tries every value of
// the declared names and answers in the CVC Lite form: "Valid." when no
// value satisfies every fact, else "Invalid." and the first satisfying
// values, "ASSERT l3;" or "ASSERT NOT l3;" for each Boolean name and
// "ASSERT (x = " with "  0bin0101);" on the next line for each
// bit-vector. Text it cannot read gives a message on standard error and
// exit status 1.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

struct errort: std::runtime_error
{
  explicit errort(const std::string &what): std::runtime_error(what) { }
};

// a value: width 0 for a Boolean, else a bit-vector of that width
struct valuet
{
  unsigned width = 0;
  std::uint64_t bits = 0;
};

std::uint64_t mask(unsigned width)
{
  return width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
}

std::int64_t as_signed(const valuet &v)
{
  if(v.width == 0 || v.width >= 64)
    return static_cast<std::int64_t>(v.bits);
  const std::uint64_t sign = std::uint64_t(1) << (v.width - 1);
  return static_cast<std::int64_t>((v.bits ^ sign)) - static_cast<std::int64_t>(sign);
}

// ---- tokens

struct tokent
{
  std::string text;
  unsigned line;
};

std::vector<tokent> tokenize(const std::string &src)
{
  std::vector<tokent> tokens;
  unsigned line = 1;
  std::size_t i = 0;
  auto ident_char = [](char c)
  { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '?'; };
  while(i < src.size())
  {
    const char c = src[i];
    if(c == '\n')
    {
      line++;
      i++;
    }
    else if(std::isspace(static_cast<unsigned char>(c)))
      i++;
    else if(src.compare(i, 2, "//") == 0)
    {
      while(i < src.size() && src[i] != '\n')
        i++;
    }
    else if(ident_char(c))
    {
      std::size_t j = i;
      while(j < src.size() && ident_char(src[j]))
        j++;
      tokens.push_back({src.substr(i, j - i), line});
      i = j;
    }
    else
    {
      static const char *const symbols[] = {"<=>", "<->", "=>", "/=", "(", ")", "[", "]", ":",
                                            ";",   ",",   "=",  "&",  "|", "!", "@", "~"};
      std::string found;
      for(const char *s : symbols)
        if(src.compare(i, std::char_traits<char>::length(s), s) == 0)
        {
          found = s;
          break;
        }
      if(found.empty())
        throw errort("line " + std::to_string(line) + ": unexpected character '" +
                     std::string(1, c) + "'");
      tokens.push_back({found, line});
      i += found.size();
    }
  }
  return tokens;
}

// ---- expressions

struct envt;

struct nodet
{
  std::string op; // "name", "const", or an operator
  std::string name;
  valuet value;
  unsigned width = 0; // of BVPLUS and the like, SX, and extraction's high bit
  unsigned low = 0;
  std::vector<std::unique_ptr<nodet>> args;
};

typedef std::unique_ptr<nodet> nodep;

struct namet
{
  std::string name;
  unsigned width; // 0: Boolean
  nodep definition;
};

struct envt
{
  std::vector<namet> names;
  std::map<std::string, std::size_t> index;
  std::vector<valuet> values;
};

class parsert
{
public:
  parsert(const std::vector<tokent> &_tokens, envt &_env): tokens(_tokens), env(_env) { }

  void parse(std::vector<nodep> &facts)
  {
    while(pos < tokens.size())
    {
      const std::string &t = peek();
      if(t == "AXIOM" || t == "ASSERT")
      {
        next();
        facts.push_back(expression());
        expect(";");
      }
      else if(t == "QUERY")
      {
        next();
        expect("FALSE");
        expect(";");
      }
      else if(t == "COUNTERMODEL")
      {
        next();
        expect(";");
      }
      else
        declaration();
    }
  }

private:
  const std::vector<tokent> &tokens;
  envt &env;
  std::size_t pos = 0;

  [[noreturn]] void fail(const std::string &what) const
  {
    const unsigned line = pos < tokens.size() ? tokens[pos].line
      : tokens.empty()                        ? 0
                                              : tokens.back().line;
    throw errort("line " + std::to_string(line) + ": " + what);
  }

  const std::string &peek() const
  {
    static const std::string end;
    return pos < tokens.size() ? tokens[pos].text : end;
  }

  std::string next()
  {
    if(pos >= tokens.size())
      fail("unexpected end of input");
    return tokens[pos++].text;
  }

  void expect(const std::string &t)
  {
    if(peek() != t)
      fail("expected '" + t + "', found '" + peek() + "'");
    pos++;
  }

  bool accept(const std::string &t)
  {
    if(peek() != t)
      return false;
    pos++;
    return true;
  }

  unsigned number()
  {
    const std::string t = next();
    if(t.empty() || t.find_first_not_of("0123456789") != std::string::npos)
      fail("expected a number, found '" + t + "'");
    return static_cast<unsigned>(std::stoul(t));
  }

  unsigned type()
  {
    const std::string t = next();
    if(t == "boolean" || t == "BOOLEAN")
      return 0;
    unsigned width;
    if(t == "signed" || t == "unsigned" || t == "bv")
    {
      expect("[");
      width = number();
      expect("]");
    }
    else if(t == "BITVECTOR")
    {
      expect("(");
      width = number();
      expect(")");
    }
    else
      fail("unsupported type '" + t + "'");
    if(width == 0 || width > 64)
      fail("unsupported width");
    return width;
  }

  void declaration()
  {
    const std::string name = next();
    if(env.index.count(name) != 0)
      fail("'" + name + "' declared twice");
    expect(":");
    namet n{name, type(), nullptr};
    if(accept("="))
    {
      n.definition = expression();
      check_type(*n.definition, n.width);
    }
    expect(";");
    env.index[name] = env.names.size();
    env.names.push_back(std::move(n));
  }

  // the width of a node's value, or fail
  unsigned width_of(const nodet &n) const
  {
    return n.op == "name" ? env.names[env.index.at(n.name)].width : n.value.width;
  }

  void check_type(const nodet &n, unsigned width) const
  {
    if(width_of(n) != width)
      fail("type mismatch");
  }

  nodep make(const std::string &op, unsigned width)
  {
    nodep n(new nodet);
    n->op = op;
    n->value.width = width;
    return n;
  }

  nodep binary(const std::string &op, unsigned width, nodep a, nodep b)
  {
    nodep n = make(op, width);
    n->args.push_back(std::move(a));
    n->args.push_back(std::move(b));
    return n;
  }

  nodep boolean(nodep n)
  {
    if(width_of(*n) != 0)
      fail("expected a formula");
    return n;
  }

  nodep expression() { return iff(); }

  nodep iff()
  {
    nodep a = disjunction();
    for(;;)
    {
      if(accept("<=>") || accept("<->"))
        a = binary("<=>", 0, boolean(std::move(a)), boolean(disjunction()));
      else if(accept("=>"))
        a = binary("=>", 0, boolean(std::move(a)), boolean(disjunction()));
      else
        return a;
    }
  }

  nodep disjunction()
  {
    nodep a = exclusive();
    while(accept("|") || accept("OR"))
      a = binary("or", 0, boolean(std::move(a)), boolean(exclusive()));
    return a;
  }

  nodep exclusive()
  {
    nodep a = conjunction();
    while(accept("XOR"))
      a = binary("xor", 0, boolean(std::move(a)), boolean(conjunction()));
    return a;
  }

  nodep conjunction()
  {
    nodep a = negation();
    while(accept("&") || accept("AND"))
      a = binary("and", 0, boolean(std::move(a)), boolean(negation()));
    return a;
  }

  nodep negation()
  {
    if(accept("!") || accept("NOT"))
    {
      nodep n = make("not", 0);
      n->args.push_back(boolean(negation()));
      return n;
    }
    return comparison();
  }

  nodep comparison()
  {
    nodep a = concatenation();
    if(peek() == "=" || peek() == "/=")
    {
      const std::string op = next();
      nodep b = concatenation();
      if(width_of(*a) != width_of(*b))
        fail("type mismatch");
      return binary(op, 0, std::move(a), std::move(b));
    }
    return a;
  }

  nodep concatenation()
  {
    nodep a = postfix();
    while(accept("@"))
    {
      nodep b = postfix();
      const unsigned w = width_of(*a) + width_of(*b);
      if(width_of(*a) == 0 || width_of(*b) == 0 || w > 64)
        fail("bad concatenation");
      a = binary("@", w, std::move(a), std::move(b));
    }
    return a;
  }

  nodep postfix()
  {
    nodep a = primary();
    while(accept("["))
    {
      const unsigned high = number();
      unsigned low = high;
      const bool range = accept(":");
      if(range)
        low = number();
      expect("]");
      if(width_of(*a) == 0 || high >= width_of(*a) || low > high)
        fail("bad extraction");
      // x[3] is a bit as a formula, x[3:0] a bit-vector
      nodep n = make(range ? "extract" : "bit", range ? high - low + 1 : 0);
      n->width = high;
      n->low = low;
      n->args.push_back(std::move(a));
      a = std::move(n);
    }
    return a;
  }

  // "(" w, operands ")" for BVPLUS and its kin
  void operands(nodet &n, std::size_t count)
  {
    for(std::size_t k = 0; k < count; k++)
    {
      if(k != 0)
        expect(",");
      n.args.push_back(expression());
    }
  }

  nodep primary()
  {
    const std::string t = next();

    if(t == "TRUE" || t == "true" || t == "FALSE" || t == "false")
    {
      nodep n = make("const", 0);
      n->value.bits = t == "TRUE" || t == "true";
      return n;
    }
    if(t.compare(0, 4, "0bin") == 0 && t.size() > 4 && t.size() <= 68 &&
       t.find_first_not_of("01", 4) == std::string::npos)
    {
      nodep n = make("const", static_cast<unsigned>(t.size() - 4));
      n->value.bits = std::stoull(t.substr(4), nullptr, 2);
      return n;
    }
    if(t.compare(0, 4, "0hex") == 0 && t.size() > 4 && t.size() <= 20 &&
       t.find_first_not_of("0123456789ABCDEFabcdef", 4) == std::string::npos)
    {
      nodep n = make("const", static_cast<unsigned>(4 * (t.size() - 4)));
      n->value.bits = std::stoull(t.substr(4), nullptr, 16);
      return n;
    }
    if(t == "(")
    {
      nodep n = expression();
      expect(")");
      return n;
    }
    if(t == "IF")
    {
      nodep n = make("if", 0);
      n->args.push_back(boolean(expression()));
      expect("THEN");
      n->args.push_back(expression());
      expect("ELSE");
      n->args.push_back(expression());
      expect("ENDIF");
      if(width_of(*n->args[1]) != width_of(*n->args[2]))
        fail("type mismatch");
      n->value.width = width_of(*n->args[1]);
      return n;
    }
    if(t == "~")
    {
      expect("(");
      nodep n = make("~", 0);
      n->args.push_back(expression());
      expect(")");
      n->value.width = width_of(*n->args[0]);
      return n;
    }

    static const char *const relations[] = {"BVLT",  "BVLE",  "BVGT",  "BVGE",
                                            "SBVLT", "SBVLE", "SBVGT", "SBVGE"};
    for(const char *r : relations)
      if(t == r)
      {
        nodep n = make(t, 0);
        expect("(");
        operands(*n, 2);
        expect(")");
        bits_operands(*n);
        return n;
      }

    if(t == "BVPLUS" || t == "BVSUB" || t == "BVMULT")
    {
      expect("(");
      const unsigned w = number();
      if(w == 0 || w > 64)
        fail("unsupported width");
      nodep n = make(t, w);
      expect(",");
      operands(*n, 2);
      while(t == "BVPLUS" && accept(","))
        n->args.push_back(expression());
      expect(")");
      bits_operands(*n);
      return n;
    }
    if(t == "BVUMINUS" || t == "BVXOR")
    {
      expect("(");
      nodep n = make(t, 0);
      operands(*n, t == "BVXOR" ? 2 : 1);
      expect(")");
      bits_operands(*n);
      n->value.width = width_of(*n->args[0]);
      return n;
    }
    if(t == "SX")
    {
      expect("(");
      nodep n = make(t, 0);
      operands(*n, 1);
      expect(",");
      n->value.width = number();
      expect(")");
      bits_operands(*n);
      if(n->value.width > 64 || n->value.width < width_of(*n->args[0]))
        fail("bad sign extension");
      return n;
    }

    if(env.index.count(t) != 0)
    {
      nodep n = make("name", 0);
      n->name = t;
      return n;
    }
    fail("unknown name or operator '" + t + "'");
  }

  void bits_operands(const nodet &n)
  {
    for(const nodep &a : n.args)
      if(width_of(*a) == 0)
        fail("expected a bit-vector");
  }
};

valuet eval(const nodet &n, const envt &env)
{
  auto arg = [&](std::size_t k) { return eval(*n.args[k], env); };
  auto formula = [](bool b)
  {
    valuet v;
    v.bits = b ? 1 : 0;
    return v;
  };
  auto bits = [&](std::uint64_t b)
  {
    valuet v;
    v.width = n.value.width;
    v.bits = b & mask(v.width);
    return v;
  };
  const std::string &op = n.op;

  if(op == "const")
    return n.value;
  if(op == "name")
    return env.values[env.index.at(n.name)];
  if(op == "not")
    return formula(arg(0).bits == 0);
  if(op == "and")
    return formula(arg(0).bits != 0 && arg(1).bits != 0);
  if(op == "or")
    return formula(arg(0).bits != 0 || arg(1).bits != 0);
  if(op == "xor")
    return formula((arg(0).bits != 0) != (arg(1).bits != 0));
  if(op == "<=>")
    return formula((arg(0).bits != 0) == (arg(1).bits != 0));
  if(op == "=>")
    return formula(arg(0).bits == 0 || arg(1).bits != 0);
  if(op == "=")
    return formula(arg(0).bits == arg(1).bits);
  if(op == "/=")
    return formula(arg(0).bits != arg(1).bits);
  if(op == "if")
    return arg(0).bits != 0 ? arg(1) : arg(2);
  if(op == "bit")
    return formula(((arg(0).bits >> n.width) & 1) != 0);
  if(op == "extract")
    return bits(arg(0).bits >> n.low);
  if(op == "@")
  {
    const valuet low = arg(1);
    return bits((arg(0).bits << low.width) | low.bits);
  }
  if(op == "~")
    return bits(~arg(0).bits);
  if(op == "BVUMINUS")
    return bits(~arg(0).bits + 1);
  if(op == "BVXOR")
    return bits(arg(0).bits ^ arg(1).bits);
  if(op == "SX")
    return bits(static_cast<std::uint64_t>(as_signed(arg(0))));
  if(op == "BVPLUS")
  {
    std::uint64_t sum = 0;
    for(std::size_t k = 0; k < n.args.size(); k++)
      sum += arg(k).bits;
    return bits(sum);
  }
  if(op == "BVSUB")
    return bits(arg(0).bits - arg(1).bits);
  if(op == "BVMULT")
    return bits(arg(0).bits * arg(1).bits);

  const valuet a = arg(0), b = arg(1);
  if(op == "BVLT")
    return formula(a.bits < b.bits);
  if(op == "BVLE")
    return formula(a.bits <= b.bits);
  if(op == "BVGT")
    return formula(a.bits > b.bits);
  if(op == "BVGE")
    return formula(a.bits >= b.bits);
  if(op == "SBVLT")
    return formula(as_signed(a) < as_signed(b));
  if(op == "SBVLE")
    return formula(as_signed(a) <= as_signed(b));
  if(op == "SBVGT")
    return formula(as_signed(a) > as_signed(b));
  if(op == "SBVGE")
    return formula(as_signed(a) >= as_signed(b));
  throw errort("cannot evaluate " + op);
}

std::string binary(const valuet &v)
{
  std::string s;
  for(unsigned k = v.width; k-- > 0;)
    s += ((v.bits >> k) & 1) != 0 ? '1' : '0';
  return s;
}

int run(const std::string &file)
{
  std::ifstream in(file);
  if(!in)
    throw errort("cannot read " + file);
  std::stringstream text;
  text << in.rdbuf();

  envt env;
  std::vector<nodep> facts;
  parsert(tokenize(text.str()), env).parse(facts);

  // the declared names are the free ones; every value of theirs is tried
  unsigned free_bits = 0;
  for(const namet &n : env.names)
    if(n.definition == nullptr)
      free_bits += n.width == 0 ? 1 : n.width;
  if(free_bits > 24)
    throw errort("too many free bits: " + std::to_string(free_bits));

  env.values.resize(env.names.size());
  for(std::uint64_t assignment = 0; assignment < (std::uint64_t(1) << free_bits); assignment++)
  {
    std::uint64_t rest = assignment;
    for(std::size_t k = 0; k < env.names.size(); k++)
    {
      const namet &n = env.names[k];
      if(n.definition != nullptr)
        env.values[k] = eval(*n.definition, env);
      else
      {
        const unsigned w = n.width == 0 ? 1 : n.width;
        env.values[k].width = n.width;
        env.values[k].bits = rest & mask(w);
        rest >>= w;
      }
    }

    bool all = true;
    for(const nodep &f : facts)
      if(eval(*f, env).bits == 0)
      {
        all = false;
        break;
      }
    if(!all)
      continue;

    std::cout << "Invalid.\n";
    for(std::size_t k = 0; k < env.names.size(); k++)
    {
      const namet &n = env.names[k];
      if(n.width == 0)
        std::cout << "ASSERT " << (env.values[k].bits != 0 ? "" : "NOT ") << n.name << ";\n";
      else
        std::cout << "ASSERT (" << n.name << " = \n  0bin" << binary(env.values[k]) << ");\n";
    }
    return 0;
  }

  std::cout << "Valid.\n";
  return 0;
}

}

int main(int argc, char **argv)
{
  if(argc != 2)
  {
    std::cerr << "usage: nudexl <query file>\n";
    return 1;
  }
  try
  {
    return run(argv[1]);
  }
  catch(const errort &e)
  {
    std::cerr << "nudexl: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
}
