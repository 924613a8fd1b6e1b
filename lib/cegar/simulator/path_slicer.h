// The path slicer of abstract counterexamples: walking the path backwards
// from its violated assertion, it clears the relevant flag of every step
// that cannot influence that assertion (writes that nothing later reads,
// declarations and expression statements of no consequence, location
// markers, and branches whose other side rejoins the taken one without a
// write that matters), so that the plain simulator leaves them out.
//
// What the assertion still depends on is a set of access paths: a
// variable's identifier for the whole variable, a path followed by "[]" for
// some element of an array, and a path followed by "." and a component name
// for that component. The operations on access paths and the merge test of
// branches serve the slicer of the probabilistic mode too.
#ifndef CEGAR_SIMULATOR_PATH_SLICER_H
#define CEGAR_SIMULATOR_PATH_SLICER_H

#include <cassert>
#include <iterator>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <cegar/abstractor/abstract_model.h>
#include <cegar/modelchecker/abstract_counterexample.h>
#include <util/namespace.h>

class path_slicert
{
public:
  explicit path_slicert(const namespacet &_ns): ns(_ns) { }

  typedef std::unordered_set<irep_idt, dstring_hash> name_sett;
  typedef std::set<std::string> suffixest;

  // on the whole set of abstract functions: the counterexample stays as it
  // is
  void operator()(const abstract_functionst &functions, abstract_counterexamplet &counterexample);

  // Slices a counterexample through program, which must end at a violated
  // assertion. Only relevant flags change. Throws "path_slicert: unknown
  // statement: `...'" for an OTHER instruction it does not know, leaving
  // the steps already treated as they became.
  void operator()(const abstract_programt &program, abstract_counterexamplet &counterexample);

  // one step of the backward walk, with the paths its instruction reads
  // and writes
  void do_step(const abstract_programt &program, name_sett &dependencies, abstract_stept &step);

  // the access paths that expr reads
  static void get_symbols(const exprt &expr, name_sett &names);

  // prefix, and the access paths below it in an object of type
  void get_suffixes(const std::string &prefix, const typet &type, suffixest &names) const;

  // Whether a write to lhs matters: then the paths it certainly overwrites
  // are removed from dependencies and those it reads (array and index
  // names) added.
  bool depends_lhs(const exprt &lhs, name_sett &dependencies) const;

  // may: the suffixes below e that the write may reach; must: those it
  // certainly overwrites; new_names collects the names the left-hand side
  // reads
  static bool depends_lhs_rec(const exprt &e, const suffixest &may, const suffixest &must,
                              name_sett &dependencies, name_sett &new_names);

  // Whether every path from from reaches to without a write that matters,
  // without ending a thread and without running off the program.
  bool all_merge_to(const abstract_programt &program, const name_sett &dependencies,
                    abstract_programt::const_targett from,
                    abstract_programt::const_targett to) const
  {
    return merges_to(program, dependencies, from, to);
  }

  // all_merge_to on any program whose instructions stand for concrete ones
  // through code.concrete_pc
  template<typename programT>
  bool merges_to(const programT &program, const name_sett &dependencies,
                 typename programT::const_targett from, typename programT::const_targett to) const;

  // The walk of a path that ends at an assertion, from its last step to
  // its first: the dependencies start as the paths the assertion reads, and
  // step_back(dependencies, step) treats each step.
  template<typename counterexampleT, typename programT, typename step_backT>
  static void slice(const programT &program, counterexampleT &counterexample, step_backT step_back);

  // do_step on any program and step: slicer names the slicer in the
  // message on an unknown statement; printf statements are known only when
  // knows_printf is set.
  template<typename programT, typename stepT>
  void step_back(const programT &program, name_sett &dependencies, stepT &step, const char *slicer,
                 bool knows_printf) const;

  // an ASSIGN instruction, or an OTHER one that assigns ("assign",
  // "init"): its two operands are the left- and right-hand side
  static bool is_assignment(const goto_programt::instructiont &instruction);

protected:
  const namespacet &ns;
};

template<typename counterexampleT, typename programT, typename step_backT>
void path_slicert::slice(const programT &, counterexampleT &counterexample, step_backT step_back)
{
  assert(!counterexample.steps.empty());
  assert(counterexample.steps.back().has_pc);
  const goto_programt::instructiont &instruction =
    *counterexample.steps.back().pc->code.concrete_pc;
  assert(instruction.is_assert());

  name_sett dependencies;
  get_symbols(instruction.guard, dependencies);

  for(auto it = counterexample.steps.rbegin(); it != counterexample.steps.rend(); it++)
    step_back(dependencies, *it);
}

template<typename programT, typename stepT>
void path_slicert::step_back(const programT &program, name_sett &dependencies, stepT &step,
                             const char *slicer, bool knows_printf) const
{
  if(!step.has_pc)
    return;

  typedef typename programT::const_targett targett;
  const goto_programt::instructiont &instruction = *step.pc->code.concrete_pc;
  const codet &code = instruction.code;

  // a write of the right-hand side into the left-hand side
  auto assignment = [&]
  {
    assert(code.operands().size() == 2);
    if(depends_lhs(code.op0(), dependencies))
      get_symbols(code.op1(), dependencies);
    else
      step.relevant = false;
  };

  switch(instruction.type)
  {
  case ASSIGN: assignment(); break;

  case OTHER:
  {
    const irep_idt &statement = code.get_statement();
    if(statement == "init")
      assignment();
    else if(statement == "assign")
      assert(false); // assignments are ASSIGN instructions
    else if(statement == "decl")
    {
      assert(code.operands().size() == 1);
      // the declared variable's paths leave the set
      if(!depends_lhs(code.op0(), dependencies))
        step.relevant = false;
    }
    else if(statement == "expression")
      step.relevant = false;
    else if(statement != "printf" || !knows_printf)
      throw std::string(slicer) + ": unknown statement: `" + statement.as_string() + "'";
    break;
  }

  case ASSUME: get_symbols(instruction.guard, dependencies); break;

  case GOTO:
  {
    if(instruction.guard.is_constant())
      break;

    name_sett read;
    get_symbols(instruction.guard, read);

    bool meets = false;
    for(const irep_idt &name : read)
      meets = meets || dependencies.count(name) != 0;

    if(!meets)
    {
      const auto &a_instruction = *step.pc;
      assert(a_instruction.is_goto());
      assert(a_instruction.targets.size() == 1);

      // the successor the path takes
      const targett taken =
        step.guard ? targett(a_instruction.targets.front()) : std::next(targett(step.pc));

      if(merges_to(program, dependencies, step.pc, taken))
      {
        step.relevant = false;
        break;
      }
    }

    dependencies.insert(read.begin(), read.end());
    break;
  }

  case LOCATION:
  case END_FUNCTION: step.relevant = false; break;

  default: break;
  }
}

template<typename programT>
bool path_slicert::merges_to(const programT &program, const name_sett &dependencies,
                             typename programT::const_targett from,
                             typename programT::const_targett to) const
{
  typedef typename programT::const_targett targett;
  typedef typename programT::instructiont instructiont;
  const targett end = program.instructions.end();

  // instructions by address, the end of the program as null
  auto key = [&end](targett it) -> const instructiont * { return it == end ? nullptr : &*it; };

  std::set<const instructiont *> visited{key(to)};
  std::vector<targett> work{from};

  while(!work.empty())
  {
    const targett p = work.back();
    work.pop_back();

    if(p == end)
      return false;

    const goto_programt::instructiont &concrete = *p->code.concrete_pc;
    if(is_assignment(concrete))
    {
      assert(concrete.code.operands().size() == 2);
      name_sett copy = dependencies;
      if(depends_lhs(concrete.code.op0(), copy))
        return false;
    }

    std::vector<targett> successors;
    switch(p->type)
    {
    case GOTO:
      successors.assign(p->targets.begin(), p->targets.end());
      if(!p->guard.is_true())
        successors.push_back(std::next(p));
      break;

    case START_THREAD:
      successors.assign(p->targets.begin(), p->targets.end());
      successors.push_back(std::next(p));
      break;

    case END_THREAD: return false;

    case RETURN: successors.push_back(std::prev(end)); break;

    default: successors.push_back(std::next(p));
    }

    for(const targett &s : successors)
      if(visited.insert(key(s)).second)
        work.push_back(s);
  }

  return true;
}

// the slicer on a set of abstract functions: no effect
void path_slicer(const namespacet &ns, const abstract_functionst &functions,
                 abstract_counterexamplet &counterexample);

// the slicer on one abstract program
void path_slicer(const namespacet &ns, const abstract_programt &program,
                 abstract_counterexamplet &counterexample);

#endif
