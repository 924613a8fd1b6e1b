// A small explicit-state checker of boolean programs for the tests, built
// as `fenzo` and `drel`. It reads the boolean programs that the back end
// writes (global and local "decl"s, functions of labelled statements:
// skip, goto, if-then-goto, assume, assert, parallel assignments with
// "constrain", calls and returns), searches the states breadth-first and
// prints "VERIFICATION SUCCESSFUL", or "VERIFICATION FAILED" and one line
//
//   TRACE PC=L<n> <variable>=<0|1> ... TAKEN=<0|1>
//
// per state of a shortest path to a failing assertion that stands at a
// statement labelled "L" + n; TAKEN says whether the goto jumps or the
// condition of the assumption or assertion holds (0 at the failing one).
// With --loop-detection the first iteration of a loop that the path goes
// round more than once is put between "LOOP [" and "LOOP ]" lines. A
// program it cannot read is reported on standard error.
#include <cctype>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "checker_common.h"

namespace
{

// --- tokens: comments dropped

bool name_char(char c)
{
  return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// names (numbers and labels among them), ":=", "!=" and punctuation; "//"
// starts a comment
const lexicont lexicon{"//", "", false, name_char, name_char, {":=", "!="}, "'*!&|=()[],;:"};

// --- variables

// A variable's slot: globals first, then the locals of the current frame.
struct scopet
{
  std::map<std::string, int> globals, locals;

  int slot(const std::string &name) const
  {
    auto l = locals.find(name);
    if(l != locals.end())
      return int(globals.size()) + l->second;
    auto g = globals.find(name);
    if(g == globals.end())
      throw failure("unknown variable " + name);
    return g->second;
  }
};

// --- the program

struct statementt
{
  enum kindt
  {
    SKIP,
    GOTO,
    IF,
    ASSUME,
    ASSERT,
    ASSIGN,
    CALL,
    RETURN
  } kind = SKIP;
  int pc_label = -1; // n of "L" + n, -1 without
  std::vector<std::string> targets;
  std::vector<int> target_index;
  nodep condition;
  std::vector<int> lhs;
  std::vector<nodep> values;
  nodep constraint;
  std::string callee;
  int callee_index = -1;
};

struct functiont
{
  std::string name;
  scopet scope;
  std::vector<std::string> local_names;
  std::vector<statementt> body;
  std::map<std::string, int> labels;
};

class programt: token_cursort
{
public:
  programt(): token_cursort({}, "program") { }

  std::vector<std::string> global_names;
  std::vector<functiont> functions;
  std::map<std::string, int> function_index;

  void parse(const std::vector<std::string> &_tokens)
  {
    restart(_tokens);
    scopet globals;
    while(accept("decl"))
      declare(globals.globals, global_names);
    while(accept("void"))
    {
      functiont f;
      f.name = take();
      expect("(");
      expect(")");
      expect("begin");
      f.scope.globals = globals.globals;
      while(accept("decl"))
        declare(f.scope.locals, f.local_names);
      while(!accept("end"))
        statement(f);
      function_index[f.name] = int(functions.size());
      functions.push_back(f);
    }
    if(pos != tokens.size())
      throw failure("unexpected " + peek());
    if(!function_index.count("main"))
      throw failure("no function main");

    for(functiont &f : functions)
      for(statementt &s : f.body)
      {
        for(const std::string &label : s.targets)
        {
          auto l = f.labels.find(label);
          if(l == f.labels.end())
            throw failure("unknown label " + label);
          s.target_index.push_back(l->second);
        }
        if(s.kind == statementt::CALL)
        {
          auto c = function_index.find(s.callee);
          if(c == function_index.end())
            throw failure("unknown function " + s.callee);
          s.callee_index = c->second;
        }
      }
  }

private:
  // the variables of the function being read
  const scopet *scope = nullptr;

  void declare(std::map<std::string, int> &slots, std::vector<std::string> &names)
  {
    do
    {
      const std::string name = take();
      slots[name] = int(names.size());
      names.push_back(name);
    } while(accept(","));
    expect(";");
  }

  std::vector<std::string> label_list()
  {
    std::vector<std::string> labels{take()};
    while(accept(","))
      labels.push_back(take());
    return labels;
  }

  void statement(functiont &f)
  {
    statementt s;
    // labels: a name followed by ":"
    while(peek(1) == ":")
    {
      const std::string label = take();
      take();
      f.labels[label] = int(f.body.size());
      if(label.size() > 1 && label[0] == 'L')
        s.pc_label = std::stoi(label.substr(1));
    }

    scope = &f.scope;
    const std::string t = peek();
    if(accept("skip"))
      expect(";");
    else if(accept("goto"))
    {
      s.kind = statementt::GOTO;
      s.targets = label_list();
      expect(";");
    }
    else if(accept("if"))
    {
      s.kind = statementt::IF;
      s.condition = expression();
      expect("then");
      expect("goto");
      s.targets = label_list();
      expect(";");
      expect("fi");
      expect(";");
    }
    else if(t == "assume" || t == "assert")
    {
      take();
      s.kind = t == "assume" ? statementt::ASSUME : statementt::ASSERT;
      expect("(");
      s.condition = expression();
      expect(")");
      expect(";");
    }
    else if(accept("return"))
    {
      s.kind = statementt::RETURN;
      expect(";");
    }
    else if(peek(1) == "(")
    {
      s.kind = statementt::CALL;
      s.callee = take();
      expect("(");
      expect(")");
      expect(";");
    }
    else
    {
      s.kind = statementt::ASSIGN;
      do
        s.lhs.push_back(f.scope.slot(take()));
      while(accept(","));
      expect(":=");
      do
        s.values.push_back(expression());
      while(accept(","));
      if(s.values.size() != s.lhs.size())
        throw failure("as many values as variables expected");
      if(accept("constrain"))
        s.constraint = expression();
      expect(";");
    }
    f.body.push_back(s);
  }

  nodep expression()
  {
    return binary([this] { return conjunction(); }, {{"|", node::OR}}, groupingt::LEFT);
  }
  nodep conjunction()
  {
    return binary([this] { return comparison(); }, {{"&", node::AND}}, groupingt::LEFT);
  }
  nodep comparison()
  {
    return binary([this] { return unary(); }, {{"=", node::EQ}, {"!=", node::NEQ}},
                  groupingt::ONCE);
  }
  nodep unary()
  {
    if(accept("!"))
      return make_node(node::NOT, {unary()});
    const std::string t = take();
    if(t == "(")
    {
      nodep e = expression();
      expect(")");
      return e;
    }
    if(t == "*")
      return make_node(node::NONDET);
    if(t == "0" || t == "1")
      return make_node(node::CONST, {}, t == "1");
    if(t == "'")
      return make_node(node::NEXT, {}, scope->slot(take()));
    if(t == "schoose")
    {
      expect("[");
      nodep a = expression();
      expect(",");
      nodep b = expression();
      expect("]");
      return make_node(node::SCHOOSE, {a, b});
    }
    return make_node(node::VAR, {}, scope->slot(t));
  }
};

// --- the search. A state: the globals, then per frame the function, the
// statement and the locals.

class searcht: public state_spacet
{
public:
  explicit searcht(const programt &_program): program(_program) { }

  // the first state, in breadth-first order, at which an assertion can fail
  long run()
  {
    globals = program.global_names.size();
    statet start(globals, 0);
    const int main = program.function_index.at("main");
    enter(start, main, -1, 0);
    return explore([this](long i) { return step(i); });
  }

  // where a state is: the function and the statement of its top frame
  void top(const statet &s, int &function, int &statement, std::size_t &frame) const
  {
    frame = globals;
    while(true)
    {
      const std::size_t size = 2 + program.functions[s[frame]].local_names.size();
      if(frame + size == s.size())
        break;
      frame += size;
    }
    function = s[frame];
    statement = s[frame + 1];
  }

private:
  const programt &program;
  std::size_t globals = 0;

  // a new frame of function f on s, its locals chosen freely
  void enter(statet s, int f, long from, int taken)
  {
    s.push_back(f);
    s.push_back(0);
    const std::size_t first = s.size();
    s.resize(first + program.functions[f].local_names.size(), 0);
    choose_locals(s, first, from, taken);
  }

  void choose_locals(statet &s, std::size_t slot, long from, int taken)
  {
    if(slot == s.size())
    {
      add(s, from, taken);
      return;
    }
    for(int x = 0; x < 2; x++)
    {
      s[slot] = x;
      choose_locals(s, slot + 1, from, taken);
    }
  }

  // the variables in scope of the top frame and their slots in the state
  void in_scope(const statet &s, std::size_t frame, std::vector<int> &values,
                std::vector<std::size_t> &slots) const
  {
    for(std::size_t g = 0; g < globals; g++)
    {
      values.push_back(s[g]);
      slots.push_back(g);
    }
    for(std::size_t l = frame + 2; l < s.size(); l++)
    {
      values.push_back(s[l]);
      slots.push_back(l);
    }
  }

  // moves the top frame on to statement next, or returns from it
  void go_to(statet s, std::size_t frame, int next, long from, int taken)
  {
    const functiont &f = program.functions[s[frame]];
    if(next < int(f.body.size()))
    {
      s[frame + 1] = next;
      add(s, from, taken);
      return;
    }
    // the end of the function: back to the caller's next statement
    s.resize(frame);
    if(frame == globals)
      return; // main ended
    int caller, statement;
    std::size_t caller_frame;
    top(s, caller, statement, caller_frame);
    go_to(s, caller_frame, statement + 1, from, taken);
  }

  // the successors of state i; true when an assertion can fail there
  bool step(long i)
  {
    const statet s = states[i];
    int function, at;
    std::size_t frame;
    top(s, function, at, frame);
    const functiont &f = program.functions[function];
    const statementt &st = f.body[at];

    std::vector<int> values;
    std::vector<std::size_t> slots;
    in_scope(s, frame, values, slots);
    const evaluatort now(values, nullptr);

    switch(st.kind)
    {
    case statementt::SKIP: go_to(s, frame, at + 1, i, 0); break;
    case statementt::GOTO:
      for(int target : st.target_index)
        go_to(s, frame, target, i, 1);
      break;
    case statementt::IF:
    {
      const int c = now.eval(st.condition);
      if(c != 0)
        for(int target : st.target_index)
          go_to(s, frame, target, i, 1);
      if(c != 1)
        go_to(s, frame, at + 1, i, 0);
      break;
    }
    case statementt::ASSUME:
      if(now.eval(st.condition) != 0)
        go_to(s, frame, at + 1, i, 1);
      break;
    case statementt::ASSERT:
    {
      const int c = now.eval(st.condition);
      if(c != 1)
        return true;
      go_to(s, frame, at + 1, i, 1);
      break;
    }
    case statementt::ASSIGN:
    {
      std::vector<int> next = values;
      assign(s, frame, st, values, slots, next, 0, i);
      break;
    }
    case statementt::CALL:
    {
      statet caller = s;
      enter(caller, st.callee_index, i, 0);
      break;
    }
    case statementt::RETURN: go_to(s, frame, int(f.body.size()), i, 0); break;
    }
    return false;
  }

  // every choice of the assigned values that the constraint allows
  void assign(const statet &s, std::size_t frame, const statementt &st,
              const std::vector<int> &current, const std::vector<std::size_t> &slots,
              std::vector<int> &next, std::size_t k, long from)
  {
    if(k == st.lhs.size())
    {
      if(st.constraint && evaluatort(current, &next).eval(st.constraint) == 0)
        return;
      statet t = s;
      for(std::size_t v = 0; v < next.size(); v++)
        t[slots[v]] = next[v];
      go_to(t, frame, s[frame + 1] + 1, from, 0);
      return;
    }
    const int value = evaluatort(current, nullptr).eval(st.values[k]);
    for(int x = 0; x < 2; x++)
      if(value == unknown || value == x)
      {
        next[st.lhs[k]] = x;
        assign(s, frame, st, current, slots, next, k + 1, from);
      }
  }
};

void print_trace(const programt &program, searcht &search, long last, bool loops)
{
  const std::vector<long> path = search.path(last);

  struct linet
  {
    int function, statement;
    std::string text;
    bool jumps_back = false;
  };
  std::vector<linet> lines;
  for(std::size_t k = 0; k < path.size(); k++)
  {
    const statet &s = search.states[path[k]];
    int function, statement;
    std::size_t frame;
    search.top(s, function, statement, frame);
    const functiont &f = program.functions[function];
    const statementt &st = f.body[statement];
    if(st.pc_label < 0)
      continue;

    const int taken = k + 1 < path.size() ? search.predecessors[path[k + 1]].taken : 0;
    std::ostringstream text;
    text << "TRACE PC=L" << st.pc_label;
    for(std::size_t g = 0; g < program.global_names.size(); g++)
      text << " " << program.global_names[g] << "=" << s[g];
    for(std::size_t l = 0; l < f.local_names.size(); l++)
      text << " " << f.name << "::" << f.local_names[l] << "=" << s[frame + 2 + l];
    text << " TAKEN=" << taken;

    linet line{function, statement, text.str()};
    line.jumps_back = (st.kind == statementt::GOTO || st.kind == statementt::IF) && taken;
    lines.push_back(line);
  }

  // the first iteration of a loop: from a statement to the jump that
  // comes back to it
  std::size_t loop_begin = lines.size(), loop_end = lines.size();
  if(loops)
    for(std::size_t j = 1; j < lines.size() && loop_begin == lines.size(); j++)
      if(lines[j - 1].jumps_back)
        for(std::size_t i = j - 1; i-- > 0;)
          if(lines[i].function == lines[j].function && lines[i].statement == lines[j].statement)
          {
            loop_begin = i;
            loop_end = j - 1;
            break;
          }

  for(std::size_t k = 0; k < lines.size(); k++)
  {
    if(k == loop_begin)
      std::cout << "LOOP [\n";
    std::cout << lines[k].text << "\n";
    if(k == loop_end)
      std::cout << "LOOP ]\n";
  }
}
} // namespace

int main(int argc, char **argv)
{
  const command_linet command_line = read_command_line(argc, argv, "--loop-detection");
  programt program;
  searcht search(program);
  long failing = -1;
  if(!check_file(argv[0], command_line.file,
                 [&](const std::string &text)
                 {
                   program.parse(tokenize(text, lexicon));
                   failing = search.run();
                 }))
    return 1;

  if(failing < 0)
  {
    std::cout << "VERIFICATION SUCCESSFUL\n";
    return 0;
  }
  std::cout << "VERIFICATION FAILED\n";
  print_trace(program, search, failing, command_line.option);
  return 0;
}
