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
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checker_common.h"

namespace
{

// --- tokens

bool ident_start(char c)
{
  // isalpha is undefined for negative values other than EOF, which a plain char may hold; hence
  // the cast.
  return isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '\\';
}

bool ident_char(char c)
{
  return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$' || c == '#' ||
    c == '\\';
}

// numbers, identifiers (which may hold dots but end before a range's ".."),
// operators and punctuation; "--" starts a comment
const lexicont lexicon{"--",
                       "-->",
                       true,
                       ident_start,
                       ident_char,
                       {"<->", ":=", "..", "->", "~=", "!=", "<=", ">="},
                       "(){},;:&|!=+<>"};

// --- expressions

const std::set<std::string> keywords = {"MODULE", "VAR",  "DEFINE", "ASSIGN", "TRANS",
                                        "INVAR",  "SPEC", "INIT",   "esac"};

// The parsed model. Variables and definitions are numbered by their position in the two vectors,
// and expression nodes, init and next refer to them by that number, so entries must not move once
// parsing has begun. Names are resolved while parsing, so each must be declared before it is used.
class modelt: token_cursort
{
public:
  modelt(): token_cursort({}, "model") { }

  struct variablet
  {
    std::string name;
    // The default range is that of a boolean, so the parser sets bounds only for a range.
    int from = 0, to = 1;
  };
  std::vector<variablet> variables;
  std::map<std::string, int> variable_nr;
  definitionst defines;
  std::map<std::string, int> define_nr;
  // Keyed by variable number; a variable without an entry is free to take any value of its range.
  std::map<int, nodep> init, next;
  std::vector<nodep> trans, invar;
  // The text to print and the operand of AG, which is what has to hold in every reachable state.
  std::vector<std::pair<std::string, nodep>> specs;

  void parse(const std::vector<std::string> &_tokens)
  {
    restart(_tokens);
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
            // For example, 0..3 arrives as three tokens and gives from 0 and to 3.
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
          // The size before the push is the number of the new entry.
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
        // The printed text is put together from the tokens with single blanks, so AG (a->b) is
        // shown as AG ( a -> b ).
        const std::size_t start = pos;
        nodep spec = expression();
        std::string text;
        for(std::size_t i = start; i < pos; i++)
          text += (i == start ? "" : " ") + tokens[i];
        // AG binds as tightly as the negation: AG p & q is a conjunction at the top and is
        // refused, AG (p & q) is accepted.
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
  // Ends the lists of VAR and DEFINE at a section keyword, at punctuation or at the end of the
  // tokens, where peek() is empty.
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

  // "->" groups to the right and binds loosest
  nodep expression()
  {
    // Each level hands the next tighter one to binary as its operand parser; from loose to tight
    // these are ->, <->, |, &, the prefix operators, comparisons and +.
    return binary([this] { return iff(); }, {{"->", node::IMPLIES}}, groupingt::RIGHT);
  }
  nodep iff()
  {
    return binary([this] { return disjunction(); }, {{"<->", node::IFF}}, groupingt::LEFT);
  }
  nodep disjunction()
  {
    return binary([this] { return conjunction(); }, {{"|", node::OR}}, groupingt::LEFT);
  }
  nodep conjunction()
  {
    return binary([this] { return negation(); }, {{"&", node::AND}}, groupingt::LEFT);
  }
  nodep negation()
  {
    // The operand is parsed at this level again, so !!a is allowed, and !a = b means !(a = b).
    if(accept("!"))
      return make_node(node::NOT, {negation()});
    if(accept("AG"))
      return make_node(node::AG, {negation()});
    return comparison();
  }
  nodep comparison()
  {
    return binary([this] { return sum(); },
                  {{"=", node::EQ},
                   {"~=", node::NEQ},
                   {"!=", node::NEQ},
                   {"<", node::LT},
                   {">", node::GT},
                   {"<=", node::LE},
                   {">=", node::GE}},
                  groupingt::ONCE);
  }
  nodep sum()
  {
    return binary([this] { return atom(); }, {{"+", node::PLUS}}, groupingt::LEFT);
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
      return make_node(node::SET, elements);
    }
    if(t == "case")
    {
      // Guards and results alternate in one flat list: case a : 1; 1 : 0; esac gives a, 1, 1, 0.
      // values() relies on this when it steps by two.
      std::vector<nodep> entries;
      while(!accept("esac"))
      {
        entries.push_back(expression());
        expect(":");
        entries.push_back(expression());
        expect(";");
      }
      return make_node(node::CASE, entries);
    }
    if(t == "next")
    {
      expect("(");
      const int v = variable(take());
      expect(")");
      return make_node(node::NEXT, {}, v);
    }
    if(isdigit(static_cast<unsigned char>(t[0])))
      return make_node(node::CONST, {}, std::stoi(t));
    // Definitions are looked up first, so a name that is both means the definition.
    auto d = define_nr.find(t);
    if(d != define_nr.end())
      return make_node(node::DEFINE, {}, d->second);
    return make_node(node::VAR, {}, variable(t));
  }
};

// --- evaluation over a state and a (partly known) next state

evaluatort evaluator(const modelt &model, const std::vector<int> &current,
                     const std::vector<int> *next)
{
  return evaluatort(current, next, &model.defines);
}

// the values an expression may take: a set's elements, a case's chosen
// entry
std::vector<int> values(const evaluatort &e, const nodep &n)
{
  // Elements are expanded by recursion, so a set or a case inside a set contributes its own
  // values.
  if(n->kind == node::SET)
  {
    std::vector<int> result;
    for(const nodep &element : n->ops)
      for(int v : values(e, element))
        result.push_back(v);
    return result;
  }
  if(n->kind == node::CASE)
  {
    // The first entry whose guard is 1 decides. If there is none, the empty result leaves the
    // variable without a choice, and the search builds no state from that branch.
    for(std::size_t i = 0; i < n->ops.size(); i += 2)
      if(e.eval(n->ops[i]) == 1)
        return values(e, n->ops[i + 1]);
    return {};
  }
  return {e.eval(n)};
}

// --- the search

class searcht: public state_spacet
{
public:
  explicit searcht(const modelt &_model): model(_model) { }

  void run()
  {
    // The size is read here and not in the constructor, because main creates the search before the
    // model is parsed.
    std::vector<int> state(model.variables.size(), 0);
    initial(state, 0);
    explore(
      [this](long i)
      {
        // A copy, since successors() adds to states while it still reads this one.
        const std::vector<int> current = states[i];
        successors(std::size_t(i), current);
        return false;
      });
  }

  // the first state, in breadth-first order, in which p fails
  long violation(const nodep &p) const
  {
    // Only 0 counts as a failure; -1 tells that there was none.
    for(std::size_t i = 0; i < states.size(); i++)
      if(evaluator(model, states[i], nullptr).eval(p) == 0)
        return long(i);
    return -1;
  }

private:
  const modelt &model;

  // adds a state that satisfies the invariants
  void admit(const std::vector<int> &state, long from)
  {
    // A state in which an invariant is not exactly 1 is dropped, so it is neither checked nor
    // expanded.
    for(const nodep &invariant : model.invar)
      if(evaluator(model, state, nullptr).eval(invariant) != 1)
        return;
    add(state, from);
  }

  // every initial state: assigned variables take their values, the others
  // any value of their range
  void initial(std::vector<int> &state, std::size_t v)
  {
    if(v == state.size())
    {
      // No predecessor: -1 takes the place of a state number.
      admit(state, -1);
      return;
    }
    auto assigned = model.init.find(int(v));
    std::vector<int> choices;
    if(assigned != model.init.end())
      choices = values(evaluator(model, state, nullptr), assigned->second);
    else
      for(int x = model.variables[v].from; x <= model.variables[v].to; x++)
        choices.push_back(x);
    // Tries the choices depth first; two free booleans lead to four calls of admit().
    for(int x : choices)
    {
      state[v] = x;
      initial(state, v + 1);
    }
  }

  void successors(std::size_t from, const std::vector<int> &current)
  {
    // Without a next state, a constraint that depends on one evaluates to unknown, which the loop
    // over trans below uses.
    const evaluatort now = evaluator(model, current, nullptr);
    std::vector<std::vector<int>> choices(current.size());
    for(std::size_t v = 0; v < current.size(); v++)
    {
      auto assigned = model.next.find(int(v));
      if(assigned != model.next.end())
        choices[v] = values(now, assigned->second);
      else
        for(int x = model.variables[v].from; x <= model.variables[v].to; x++)
          choices[v].push_back(x);
    }

    // the constraints that this state does not satisfy whatever comes next
    std::vector<nodep> open;
    for(const nodep &constraint : model.trans)
    {
      // A constraint that is 0 already rules out all successors, one that is 1 needs no further
      // check, and the rest are tested again as the next state fills up.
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
      admit(next, long(from));
      return;
    }
    for(int x : choices[v])
    {
      next[v] = x;
      const evaluatort partial = evaluator(model, current, &next);
      bool possible = true;
      // Only 0 cuts the branch, since an unknown constraint may still hold. With next(a) = next(b)
      // and a numbered before b, setting a to 0 decides nothing yet; b as 1 then gives 0 and is
      // skipped, while b as 0 goes on.
      for(const nodep &constraint : open)
        if(partial.eval(constraint) == 0)
        {
          possible = false;
          break;
        }
      if(possible)
        extend(from, current, choices, open, next, v + 1);
    }
    // Back to unknown, or the caller would test its next value for variable v - 1 against a
    // leftover value of v.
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
  // Variables come first, then definitions, in the same order for each state; trace() compares two
  // states by position and depends on this.
  std::vector<std::pair<std::string, int>> result;
  for(std::size_t v = 0; v < model.variables.size(); v++)
    result.push_back({model.variables[v].name, state[v]});
  const evaluatort e = evaluator(model, state, nullptr);
  for(const auto &define : model.defines)
    result.push_back({define.first, e.eval(define.second)});
  return result;
}

void trace(const modelt &model, const searcht &search, long last, formatt format, std::ostream &out)
{
  const std::vector<long> path = search.path(last);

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
      // previous is empty for the first state, which is therefore printed in full. Later, if a
      // goes from 0 to 1 and b stays 0, only a is printed.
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
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  program = program.substr(program.rfind('/') + 1);
  const command_linet command_line = read_command_line(argc, argv, "-force");
  const std::string &file = command_line.file;

  // The name decides first; -force only separates the two checkers that are both called smv.
  formatt format = program == "NuSMV" ? formatt::NUSMV
    : program == "quilp"              ? formatt::QUILP
    : command_line.option             ? formatt::CADENCE
                                      : formatt::CMU;

  modelt model;
  searcht search(model);
  if(!check_file(program, file,
                 [&](const std::string &text)
                 {
                   model.parse(tokenize(text, lexicon));
                   search.run();
                 }))
    return 1;

  if(format == formatt::CADENCE)
  {
    std::string result = file;
    // m.smv becomes m.out; a name without the ending just gets .out appended.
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
  // Only the first violated specification gets a trace on standard output, whereas the Cadence
  // branch above writes one for each.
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
