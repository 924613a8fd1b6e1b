/*******************************************************************\
 Goto programs: the flat control-flow form of one function, a list of
 instructions in which all control flow is a GOTO with a guard and a
 list of targets. The template is shared by the concrete program and by
 the abstract programs, which carry their own statement payloads.
\*******************************************************************/
#ifndef ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_TEMPLATE_H
#define ZANDRIC_GOTO_PROGRAMS_GOTO_PROGRAM_TEMPLATE_H

#include <cassert>
#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <utility>

#include <util/expr.h>
#include <util/location.h>
#include <util/namespace.h>
#include <util/shared_id_set.h>
#include <util/std_types.h>

// stored as a 32-bit number, so that any value read from a file can be held
enum goto_program_instruction_typet : unsigned
{
  NO_INSTRUCTION_TYPE = 0,
  GOTO = 1,
  ASSUME = 2,
  ASSERT = 3,
  OTHER = 4,
  SYNC = 5,
  SKIP = 6,
  START_THREAD = 7,
  END_THREAD = 8,
  LOCATION = 9,
  END_FUNCTION = 10,
  ATOMIC_BEGIN = 11,
  ATOMIC_END = 12,
  RETURN = 13,
  ASSIGN = 14,
  FUNCTION_CALL = 15
};

std::ostream &operator<<(std::ostream &out, goto_program_instruction_typet t);

template<class codeT, class guardT> class goto_program_templatet
{
public:
  class instructiont;

  typedef std::list<instructiont> instructionst;
  typedef typename instructionst::iterator targett;
  typedef typename instructionst::const_iterator const_targett;
  typedef std::list<targett> targetst;
  typedef std::list<const_targett> const_targetst;

  // Instruction iterators are ordered by the address of the instruction
  // they designate: arbitrary, but stable while the instructions live.
  struct target_less
  {
    bool operator()(const const_targett &a, const const_targett &b) const { return &*a < &*b; }
  };

  typedef std::set<targett, target_less> incoming_edgest;
  typedef std::list<irep_idt> labelst;
  // the variables in scope at an instruction; the instructions of a block
  // share the nodes of their sets
  typedef shared_id_sett local_variablest;

  class instructiont
  {
  public:
    codeT code;
    irep_idt function;
    locationt location;
    goto_program_instruction_typet type;
    guardT guard;
    irep_idt event;
    targetst targets;
    labelst labels;
    incoming_edgest incoming_edges;
    local_variablest local_variables;
    unsigned location_number;
    unsigned loop_number;
    unsigned target_number;

    instructiont():
        location(static_cast<const locationt &>(get_nil_irep())), type(NO_INSTRUCTION_TYPE),
        location_number(0), loop_number(0), target_number(0)
    {
      guard.make_true();
    }

    explicit instructiont(goto_program_instruction_typet _type): instructiont() { type = _type; }

    void make_goto()
    {
      type = GOTO;
      targets.clear();
      guard.make_true();
      event.clear();
      code.make_nil();
    }
    void make_goto(targett target)
    {
      make_goto();
      targets.push_back(target);
    }
    void make_skip()
    {
      type = SKIP;
      targets.clear();
      guard.make_true();
      event.clear();
      code.make_nil();
    }

    void make_assertion(const guardT &condition)
    {
      type = ASSERT;
      targets.clear();
      guard = condition;
      event.clear();
      code.make_nil();
    }

    void make_assumption(const guardT &condition)
    {
      type = ASSUME;
      targets.clear();
      guard = condition;
      event.clear();
      code.make_nil();
    }

    bool is_goto() const { return type == GOTO; }
    bool is_assume() const { return type == ASSUME; }
    bool is_assert() const { return type == ASSERT; }
    bool is_other() const { return type == OTHER; }
    bool is_skip() const { return type == SKIP; }
    bool is_start_thread() const { return type == START_THREAD; }
    bool is_end_thread() const { return type == END_THREAD; }
    bool is_location() const { return type == LOCATION; }
    bool is_end_function() const { return type == END_FUNCTION; }
    bool is_return() const { return type == RETURN; }
    bool is_assign() const { return type == ASSIGN; }
    bool is_function_call() const { return type == FUNCTION_CALL; }
    bool is_sync() const { return type == SYNC; }
    bool is_atomic_begin() const { return type == ATOMIC_BEGIN; }
    bool is_atomic_end() const { return type == ATOMIC_END; }

    // Exchanges the content; labels, incoming edges and the numbers stay.
    void swap(instructiont &other)
    {
      std::swap(code, other.code);
      function.swap(other.function);
      location.swap(other.location);
      std::swap(type, other.type);
      std::swap(guard, other.guard);
      event.swap(other.event);
      targets.swap(other.targets);
      local_variables.swap(other.local_variables);
    }
  };

  instructionst instructions;

  goto_program_templatet() { }

  // Only an empty program may be copied; containers of programs rely on
  // it, a filled program is duplicated with copy_from.
  goto_program_templatet(const goto_program_templatet &src) { assert(src.instructions.empty()); }

  goto_program_templatet &operator=(const goto_program_templatet &src)
  {
    assert(src.instructions.empty());
    instructions.clear();
    return *this;
  }

  // prints one instruction; each program class gives its own text
  virtual std::ostream &output_instruction(const namespacet &ns, const irep_idt &identifier,
                                           std::ostream &out, const_targett it) const = 0;

  virtual ~goto_program_templatet() { }

  targett add_instruction()
  {
    instructions.push_back(instructiont());
    return --instructions.end();
  }

  targett add_instruction(goto_program_instruction_typet type)
  {
    instructions.push_back(instructiont(type));
    return --instructions.end();
  }

  targett insert(targett target) { return instructions.insert(target, instructiont()); }

  // Inserts the instructions of other in front of target: target then
  // designates the first inserted instruction, which keeps the labels of
  // target and every jump to it; other is left empty.
  void insert_swap(targett target, goto_program_templatet &other)
  {
    if(other.instructions.empty())
      return;

    targett next = target;
    next++;
    targett old_content = instructions.insert(next, instructiont());
    target->swap(*old_content);

    target->swap(other.instructions.front());
    other.instructions.pop_front();

    instructions.splice(old_content, other.instructions);
  }

  void destructive_append(goto_program_templatet &other)
  {
    instructions.splice(instructions.end(), other.instructions);
  }

  void clear() { instructions.clear(); }
  bool empty() const { return instructions.empty(); }

  void swap(goto_program_templatet &other) { instructions.swap(other.instructions); }

  // The successors of an instruction, by the successor rule.
  void get_successors(targett target, targetst &successors)
  {
    successors.clear();
    if(target == instructions.end())
      return;

    targett next = target;
    next++;
    const instructiont &i = *target;

    switch(i.type)
    {
    case GOTO:
      for(const targett &t : i.targets)
        successors.push_back(t);
      if(!i.guard.is_true() && next != instructions.end())
        successors.push_back(next);
      break;

    case START_THREAD:
      for(const targett &t : i.targets)
        successors.push_back(t);
      if(next != instructions.end())
        successors.push_back(next);
      break;

    case END_THREAD: break;

    case RETURN: successors.push_back(--instructions.end()); break;

    default:
      if(next != instructions.end())
        successors.push_back(next);
    }
  }

  void compute_incoming_edges()
  {
    for(instructiont &i : instructions)
      i.incoming_edges.clear();

    targetst successors;
    for(targett it = instructions.begin(); it != instructions.end(); it++)
    {
      get_successors(it, successors);
      for(const targett &s : successors)
        s->incoming_edges.insert(it);
    }
  }

  void number_locations()
  {
    unsigned nr = 0;
    for(instructiont &i : instructions)
      i.location_number = nr++;
  }

  void number_targets()
  {
    unsigned nr = 0;
    for(instructiont &i : instructions)
      if(!i.incoming_edges.empty())
        i.target_number = ++nr;
  }

  void update()
  {
    compute_incoming_edges();
    number_targets();
    number_locations();
  }

  void copy_from(const goto_program_templatet &src)
  {
    instructions.clear();

    std::map<const_targett, targett, target_less> targets_mapping;

    for(const_targett it = src.instructions.begin(); it != src.instructions.end(); it++)
    {
      targett new_instruction = add_instruction();
      targets_mapping[it] = new_instruction;
      *new_instruction = *it;
    }

    for(instructiont &i : instructions)
      for(targett &t : i.targets)
      {
        typename std::map<const_targett, targett, target_less>::const_iterator m =
          targets_mapping.find(t);
        if(m == targets_mapping.end())
          throw "copy_from: target not found";
        t = m->second;
      }

    compute_incoming_edges();
    number_targets();
  }

  std::ostream &output(const namespacet &ns, const irep_idt &identifier, std::ostream &out) const
  {
    for(const_targett it = instructions.begin(); it != instructions.end(); it++)
      output_instruction(ns, identifier, out, it);
    return out;
  }
};

// The function table over a body type.
template<class bodyT> class goto_function_templatet
{
public:
  bodyT body;
  code_typet type;
  bool body_available;

  goto_function_templatet(): body_available(false) { }

  void clear()
  {
    body.clear();
    type = code_typet();
    body_available = false;
  }

  void swap(goto_function_templatet &other)
  {
    body.swap(other.body);
    type.swap(other.type);
    std::swap(body_available, other.body_available);
  }
};

template<class bodyT> class goto_functions_templatet
{
public:
  typedef goto_function_templatet<bodyT> goto_functiont;
  typedef std::map<irep_idt, goto_functiont> function_mapt;
  function_mapt function_map;

  void clear() { function_map.clear(); }

  void swap(goto_functions_templatet &other) { function_map.swap(other.function_map); }

  void compute_incoming_edges()
  {
    for(auto &f : function_map)
      f.second.body.compute_incoming_edges();
  }

  void update()
  {
    for(auto &f : function_map)
      f.second.body.update();
  }
};

#endif
