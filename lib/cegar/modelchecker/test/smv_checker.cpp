// A small explicit-state checker of SMV models for the tests, built as
// `smv` (with links `NuSMV` and `quilp`). It reads the one-module models
// that the SMV back end writes (boolean and range variables, DEFINE,
// ASSIGN of init and next, TRANS, INVAR and SPEC AG), searches the states
// breadth-first and answers in the form of the checker it is called as:
//
//   smv -force -sift m.smv   Cadence SMV: the result in m.out
//   smv m.smv                CMU SMV: "state 1.n:" blocks on standard output
//   NuSMV -f -dynamic m.smv  NuSMV: "-> State: 1.n <-", later states only
//                            with the values that changed
//   quilp m.smv              like NuSMV, every state in full
//
// A model it cannot read is reported on standard error.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "token_cursor.h"

namespace
{

// --- tokens

std::vector<std::string> tokenize(const std::string &text)
{
  std::vector<std::string> tokens;
  std::size_t i = 0;
  auto ident_char = [](char c)
  {
    return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$' || c == '#' ||
      c == '\\';
  };
  while(i < text.size())
  {
    const char c = text[i];
    if(isspace(static_cast<unsigned char>(c)))
      i++;
    else if(text.compare(i, 2, "--") == 0 && text.compare(i, 3, "-->") != 0)
    {
      while(i < text.size() && text[i] != '\n')
        i++;
    }
    else if(isdigit(static_cast<unsigned char>(c)))
    {
      std::size_t j = i;
      while(j < text.size() && isdigit(static_cast<unsigned char>(text[j])))
        j++;
      tokens.push_back(text.substr(i, j - i));
      i = j;
    }
    else if(isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '\\')
    {
      std::size_t j = i;
      while(j < text.size() && ident_char(text[j]) && text.compare(j, 2, "..") != 0)
        j++;
      tokens.push_back(text.substr(i, j - i));
      i = j;
    }
    else
    {
      static const char *const operators[] = {"<->", ":=", "..", "->", "~=", "!=", "<=", ">="};
      bool found = false;
      for(const char *op : operators)
        if(text.compare(i, std::char_traits<char>::length(op), op) == 0)
        {
          tokens.push_back(op);
          i += std::char_traits<char>::length(op);
          found = true;
          break;
        }
      if(!found)
      {
        if(std::string("(){},;:&|!=+<>").find(c) == std::string::npos)
          throw failure(std::string("unexpected character '") + c + "'");
        tokens.push_back(std::string(1, c));
        i++;
      }
    }
  }
  return tokens;
}

// --- expressions

struct node;
typedef std::shared_ptr<node> nodep;

struct node
{
  enum kindt
  {
    CONST,
    VAR,
    NEXT,
    DEFINE,
    NOT,
    AND,
    OR,
    IMPLIES,
    IFF,
    EQ,
    NEQ,
    LT,
    GT,
    LE,
    GE,
    PLUS,
    CASE,
    SET,
    AG
  } kind;
  int value = 0; // CONST, or the variable / define number
  std::vector<nodep> ops;
};

// a value that a next-state variable not yet chosen gives
const int unknown = -1;

const std::set<std::string> keywords = {"MODULE", "VAR",  "DEFINE", "ASSIGN", "TRANS",
                                        "INVAR",  "SPEC", "INIT",   "esac"};

class modelt: token_cursort
{
public:
  modelt(): token_cursort({}, "model") { }

  struct variablet
  {
    std::string name;
    int from = 0, to = 1;
  };
  std::vector<variablet> variables;
  std::map<std::string, int> variable_nr;
  std::vector<std::pair<std::string, nodep>> defines;
  std::map<std::string, int> define_nr;
  std::map<int, nodep> init, next;
  std::vector<nodep> trans, invar;
  std::vector<std::pair<std::string, nodep>> specs;

  void parse(const std::vector<std::string> &_tokens)
  {
    tokens = _tokens;
    pos = 0;
    if(!accept("MODULE") || !accept("main"))
      throw failure("expected MODULE main");
    while(pos < tokens.size())
    {
      const std::string t = take();
      if(t == "VAR")
        while(is_name())
        {
          variablet v;
          v.name = take();
          expect(":");
          if(accept("boolean"))
            ;
          else
          {
            v.from = std::stoi(take());
            expect("..");
            v.to = std::stoi(take());
          }
          expect(";");
          variable_nr[v.name] = int(variables.size());
          variables.push_back(v);
        }
      else if(t == "DEFINE")
        while(is_name())
        {
          const std::string name = take();
          expect(":=");
          define_nr[name] = int(defines.size());
          defines.push_back({name, nullptr});
          defines.back().second = expression();
          expect(";");
        }
      else if(t == "ASSIGN")
        while(peek() == "init" || peek() == "next")
        {
          const bool is_init = take() == "init";
          expect("(");
          const int v = variable(take());
          expect(")");
          expect(":=");
          (is_init ? init : next)[v] = expression();
          expect(";");
        }
      else if(t == "TRANS")
        trans.push_back(expression());
      else if(t == "INVAR")
        invar.push_back(expression());
      else if(t == "SPEC")
      {
        const std::size_t start = pos;
        nodep spec = expression();
        std::string text;
        for(std::size_t i = start; i < pos; i++)
          text += (i == start ? "" : " ") + tokens[i];
        if(spec->kind != node::AG)
          throw failure("only SPEC AG is supported");
        specs.push_back({text, spec->ops[0]});
      }
      else if(t == "MODULE")
        throw failure("only one module is supported");
      else
        throw failure("unexpected " + t);
    }
  }

private:
  bool is_name() const
  {
    const std::string t = peek();
    return !t.empty() && (isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_') &&
      !keywords.count(t);
  }
  int variable(const std::string &name) const
  {
    auto v = variable_nr.find(name);
    if(v == variable_nr.end())
      throw failure("unknown variable " + name);
    return v->second;
  }

  static nodep make(node::kindt kind, std::vector<nodep> ops = {}, int value = 0)
  {
    nodep n = std::make_shared<node>();
    n->kind = kind;
    n->ops = std::move(ops);
    n->value = value;
    return n;
  }

  // "->" groups to the right and binds loosest
  nodep expression()
  {
    nodep left = iff();
    if(accept("->"))
      return make(node::IMPLIES, {left, expression()});
    return left;
  }
  nodep iff()
  {
    nodep left = disjunction();
    while(accept("<->"))
      left = make(node::IFF, {left, disjunction()});
    return left;
  }
  nodep disjunction()
  {
    nodep left = conjunction();
    while(accept("|"))
      left = make(node::OR, {left, conjunction()});
    return left;
  }
  nodep conjunction()
  {
    nodep left = negation();
    while(accept("&"))
      left = make(node::AND, {left, negation()});
    return left;
  }
  nodep negation()
  {
    if(accept("!"))
      return make(node::NOT, {negation()});
    if(accept("AG"))
      return make(node::AG, {negation()});
    return comparison();
  }
  nodep comparison()
  {
    nodep left = sum();
    static const std::map<std::string, node::kindt> comparisons = {
      {"=", node::EQ}, {"~=", node::NEQ}, {"!=", node::NEQ}, {"<", node::LT},
      {">", node::GT}, {"<=", node::LE},  {">=", node::GE}};
    auto c = comparisons.find(peek());
    if(c == comparisons.end())
      return left;
    pos++;
    return make(c->second, {left, sum()});
  }
  nodep sum()
  {
    nodep left = atom();
    while(accept("+"))
      left = make(node::PLUS, {left, atom()});
    return left;
  }
  nodep atom()
  {
    const std::string t = take();
    if(t == "(")
    {
      nodep e = expression();
      expect(")");
      return e;
    }
    if(t == "{")
    {
      std::vector<nodep> elements{expression()};
      while(accept(","))
        elements.push_back(expression());
      expect("}");
      return make(node::SET, elements);
    }
    if(t == "case")
    {
      std::vector<nodep> entries;
      while(!accept("esac"))
      {
        entries.push_back(expression());
        expect(":");
        entries.push_back(expression());
        expect(";");
      }
      return make(node::CASE, entries);
    }
    if(t == "next")
    {
      expect("(");
      const int v = variable(take());
      expect(")");
      return make(node::NEXT, {}, v);
    }
    if(isdigit(static_cast<unsigned char>(t[0])))
      return make(node::CONST, {}, std::stoi(t));
    auto d = define_nr.find(t);
    if(d != define_nr.end())
      return make(node::DEFINE, {}, d->second);
    return make(node::VAR, {}, variable(t));
  }
};

// --- evaluation over a state and a (partly known) next state

class evaluatort
{
public:
  evaluatort(const modelt &_model, const std::vector<int> &_current, const std::vector<int> *_next):
      model(_model), current(_current), next(_next)
  {
  }

  // a value, or unknown where an unknown next value decides
  int eval(const nodep &n) const
  {
    switch(n->kind)
    {
    case node::CONST: return n->value;
    case node::VAR: return current[n->value];
    case node::NEXT: return next == nullptr ? unknown : (*next)[n->value];
    case node::DEFINE: return eval(model.defines[n->value].second);
    case node::NOT:
    {
      const int a = eval(n->ops[0]);
      return a == unknown ? unknown : !a;
    }
    case node::AND:
    case node::OR:
    {
      const int a = eval(n->ops[0]), b = eval(n->ops[1]);
      const int dominant = n->kind == node::AND ? 0 : 1;
      if(a == dominant || b == dominant)
        return dominant;
      if(a == unknown || b == unknown)
        return unknown;
      return !dominant;
    }
    case node::IMPLIES:
    {
      const int a = eval(n->ops[0]);
      if(a == 0)
        return 1;
      const int b = eval(n->ops[1]);
      if(b == 1)
        return 1;
      return a == unknown || b == unknown ? unknown : 0;
    }
    case node::CASE:
      for(std::size_t i = 0; i < n->ops.size(); i += 2)
      {
        const int c = eval(n->ops[i]);
        if(c == unknown)
          return unknown;
        if(c)
          return eval(n->ops[i + 1]);
      }
      throw failure("no case applies");
    case node::SET: throw failure("a set where a value is expected");
    case node::AG: throw failure("a temporal operator inside an expression");
    default: break;
    }
    const int a = eval(n->ops[0]), b = eval(n->ops[1]);
    if(a == unknown || b == unknown)
      return unknown;
    switch(n->kind)
    {
    case node::IFF:
    case node::EQ: return a == b;
    case node::NEQ: return a != b;
    case node::LT: return a < b;
    case node::GT: return a > b;
    case node::LE: return a <= b;
    case node::GE: return a >= b;
    case node::PLUS: return a + b;
    default: throw failure("unknown operator");
    }
  }

  // the values an expression may take: a set's elements, a case's chosen
  // entry
  std::vector<int> values(const nodep &n) const
  {
    if(n->kind == node::SET)
    {
      std::vector<int> result;
      for(const nodep &element : n->ops)
        for(int v : values(element))
          result.push_back(v);
      return result;
    }
    if(n->kind == node::CASE)
    {
      for(std::size_t i = 0; i < n->ops.size(); i += 2)
        if(eval(n->ops[i]) == 1)
          return values(n->ops[i + 1]);
      return {};
    }
    return {eval(n)};
  }

private:
  const modelt &model;
  const std::vector<int> &current;
  const std::vector<int> *next;
};

// --- the search

class searcht
{
public:
  explicit searcht(const modelt &_model): model(_model) { }

  std::vector<std::vector<int>> states;
  std::vector<long> parent;

  void run()
  {
    std::vector<int> state(model.variables.size(), 0);
    initial(state, 0);
    for(std::size_t i = 0; i < states.size(); i++)
    {
      const std::vector<int> current = states[i];
      successors(i, current);
    }
  }

  // the first state, in breadth-first order, in which p fails
  long violation(const nodep &p) const
  {
    for(std::size_t i = 0; i < states.size(); i++)
      if(evaluatort(model, states[i], nullptr).eval(p) == 0)
        return long(i);
    return -1;
  }

private:
  const modelt &model;
  std::map<std::vector<int>, std::size_t> index;

  void add(const std::vector<int> &state, long from)
  {
    for(const nodep &invariant : model.invar)
      if(evaluatort(model, state, nullptr).eval(invariant) != 1)
        return;
    if(index.count(state))
      return;
    if(states.size() >= 2000000)
      throw failure("state space too large");
    index[state] = states.size();
    states.push_back(state);
    parent.push_back(from);
  }

  // every initial state: assigned variables take their values, the others
  // any value of their range
  void initial(std::vector<int> &state, std::size_t v)
  {
    if(v == state.size())
    {
      add(state, -1);
      return;
    }
    auto assigned = model.init.find(int(v));
    std::vector<int> choices;
    if(assigned != model.init.end())
      choices = evaluatort(model, state, nullptr).values(assigned->second);
    else
      for(int x = model.variables[v].from; x <= model.variables[v].to; x++)
        choices.push_back(x);
    for(int x : choices)
    {
      state[v] = x;
      initial(state, v + 1);
    }
  }

  void successors(std::size_t from, const std::vector<int> &current)
  {
    const evaluatort now(model, current, nullptr);
    std::vector<std::vector<int>> choices(current.size());
    for(std::size_t v = 0; v < current.size(); v++)
    {
      auto assigned = model.next.find(int(v));
      if(assigned != model.next.end())
        choices[v] = now.values(assigned->second);
      else
        for(int x = model.variables[v].from; x <= model.variables[v].to; x++)
          choices[v].push_back(x);
    }

    // the constraints that this state does not satisfy whatever comes next
    std::vector<nodep> open;
    for(const nodep &constraint : model.trans)
    {
      const int value = now.eval(constraint);
      if(value == 0)
        return;
      if(value == unknown)
        open.push_back(constraint);
    }

    std::vector<int> next(current.size(), unknown);
    extend(from, current, choices, open, next, 0);
  }

  void extend(std::size_t from, const std::vector<int> &current,
              const std::vector<std::vector<int>> &choices, const std::vector<nodep> &open,
              std::vector<int> &next, std::size_t v)
  {
    if(v == next.size())
    {
      add(next, long(from));
      return;
    }
    for(int x : choices[v])
    {
      next[v] = x;
      const evaluatort partial(model, current, &next);
      bool possible = true;
      for(const nodep &constraint : open)
        if(partial.eval(constraint) == 0)
        {
          possible = false;
          break;
        }
      if(possible)
        extend(from, current, choices, open, next, v + 1);
    }
    next[v] = unknown;
  }
};

// --- output

enum class formatt
{
  CMU,
  NUSMV,
  QUILP,
  CADENCE
};

// name = value of every variable and definition in a state
std::vector<std::pair<std::string, int>> valuation(const modelt &model,
                                                   const std::vector<int> &state)
{
  std::vector<std::pair<std::string, int>> result;
  for(std::size_t v = 0; v < model.variables.size(); v++)
    result.push_back({model.variables[v].name, state[v]});
  const evaluatort e(model, state, nullptr);
  for(const auto &define : model.defines)
    result.push_back({define.first, e.eval(define.second)});
  return result;
}

void trace(const modelt &model, const searcht &search, long last, formatt format, std::ostream &out)
{
  std::vector<long> path;
  for(long i = last; i >= 0; i = search.parent[i])
    path.insert(path.begin(), i);

  std::vector<std::pair<std::string, int>> previous;
  for(std::size_t k = 0; k < path.size(); k++)
  {
    const auto values = valuation(model, search.states[path[k]]);
    switch(format)
    {
    case formatt::CMU: out << "state 1." << k + 1 << ":\n"; break;
    case formatt::NUSMV:
    case formatt::QUILP: out << "-> State: 1." << k + 1 << " <-\n"; break;
    case formatt::CADENCE: out << "/* state " << k + 1 << " */\n"; break;
    }
    for(std::size_t i = 0; i < values.size(); i++)
    {
      if(format == formatt::NUSMV && !previous.empty() && previous[i].second == values[i].second)
        continue;
      out << (format == formatt::CADENCE ? "" : "    ") << values[i].first << " = "
          << values[i].second << "\n";
    }
    if(format == formatt::CADENCE)
      out << "}\n";
    else if(format == formatt::CMU)
      out << "\n";
    previous = values;
  }
}
} // namespace

int main(int argc, char **argv)
{
  std::string program = argv[0];
  program = program.substr(program.rfind('/') + 1);
  std::string file;
  bool force = false;
  for(int i = 1; i < argc; i++)
  {
    const std::string arg = argv[i];
    if(arg == "-force")
      force = true;
    else if(arg[0] != '-')
      file = arg;
  }

  formatt format = program == "NuSMV" ? formatt::NUSMV
    : program == "quilp"              ? formatt::QUILP
    : force                           ? formatt::CADENCE
                                      : formatt::CMU;

  modelt model;
  searcht search(model);
  try
  {
    std::ifstream in(file);
    if(!in)
      throw failure("cannot open " + file);
    std::stringstream text;
    text << in.rdbuf();
    model.parse(tokenize(text.str()));
    search.run();
  }
  catch(const std::exception &e)
  {
    std::cerr << program << ": " << file << ": " << e.what() << "\n";
    return 1;
  }

  if(format == formatt::CADENCE)
  {
    std::string result = file;
    if(result.size() > 4 && result.compare(result.size() - 4, 4, ".smv") == 0)
      result.erase(result.size() - 4);
    std::ofstream out(result + ".out");
    for(const auto &spec : model.specs)
    {
      const long violation = search.violation(spec.second);
      out << "/* truth value */ " << (violation < 0 ? 1 : 0) << "\n";
      if(violation >= 0)
      {
        out << "{\n";
        trace(model, search, violation, format, out);
        out << "}\n";
      }
    }
    return 0;
  }

  std::cout << "*** explicit-state SMV checker of the tests\n";
  bool traced = false;
  for(const auto &spec : model.specs)
  {
    const long violation = search.violation(spec.second);
    std::cout << "-- specification " << spec.first << " is " << (violation < 0 ? "true" : "false")
              << "\n";
    if(violation >= 0 && !traced)
    {
      std::cout << "-- as demonstrated by the following execution sequence\n";
      trace(model, search, violation, format, std::cout);
      traced = true;
    }
  }
  if(format == formatt::CMU)
    std::cout << "\nresources used:\n";
  return 0;
}
