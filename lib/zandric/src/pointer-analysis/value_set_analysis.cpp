/*******************************************************************\
 The value-set analysis: seeding of the states, queries, update after
 edits and the XML and text forms of its result.
\*******************************************************************/
#include "value_set_analysis.h"

#include <iostream>
#include <type_traits>
#include <unordered_map>

#include <util/config.h>
#include <util/context.h>
#include <util/xml_irep.h>

namespace
{
// an integer type that holds a whole pointer
bool holds_address(const typet &type)
{
  // The id test comes first, so to_bitvector_type only sees integer types. With 64-bit pointers a
  // 64-bit unsigned long passes, while a 32-bit unsigned int fails because it would cut the
  // address.
  return (type.id() == "signedbv" || type.id() == "unsignedbv") &&
    to_bitvector_type(type).get_width() >= config.ansi_c.pointer_width;
}

// the variable an assignment writes to, unless it writes through a
// pointer (whose targets the analysis resolves on its own)
const exprt *written_variable(const exprt &lhs)
{
  const exprt *e = &lhs;
  // Strips the access path down to its base: for s.a[i] the loop goes from the member or index
  // nodes to s. A dereference stops it, and the caller then gets a null pointer.
  while((e->id() == "member" || e->id() == "index" || e->id() == "typecast") && e->has_operands())
    e = &e->op0();
  return e->id() == "symbol" ? e : nullptr;
}

// the value converts an address into an integer, or reads a variable
// that holds one
bool carries_address(const exprt &expr, const std::set<irep_idt> &address_integers)
{
  // The whole expression tree is searched, so (unsigned long)p + 4 counts as well as the bare
  // conversion. This may mark too many variables, which only adds places to track.
  return has_subexpr(expr,
                     [&](const exprt &e)
                     {
                       return (e.id() == "typecast" && e.operands().size() == 1 &&
                               e.op0().type().id() == "pointer" && holds_address(e.type())) ||
                         (e.id() == "symbol" && address_integers.count(e.get("identifier")) != 0);
                     });
}
} // namespace

void value_set_analysist::get_values(locationt l, const exprt &expr, value_setst::valuest &dest)
{
  (*this)[l].value_set.get_value_set(expr, dest, ns);
}

void value_set_analysist::initialize(const goto_programt &goto_program)
{
  // The order matters: the framework sets up the states first, then address_integers is rebuilt
  // from nothing so that no variable of an earlier run stays in it, and add_vars comes last
  // because get_entries reads that set.
  static_analysist<value_set_domaint>::initialize(goto_program);
  address_integers.clear();
  collect_address_integers(goto_program);
  add_vars(goto_program);
}

void value_set_analysist::initialize(const goto_functionst &goto_functions)
{
  static_analysist<value_set_domaint>::initialize(goto_functions);
  address_integers.clear();
  // The set is collected over all bodies before any state is seeded, since an address may be
  // stored in a global by one function and copied by another.
  for(const auto &f : goto_functions.function_map)
    collect_address_integers(f.second.body);
  add_vars(goto_functions);
}

void value_set_analysist::collect_address_integers(const goto_programt &goto_program)
{
  // until no assignment adds a variable: a copy of a copy carries the
  // address as well
  for(bool changed = true; changed;)
  {
    // For b = a followed by a = (unsigned long)&x, the first pass adds a, the second adds b and
    // the third adds nothing and ends the loop. It terminates because the set only grows and is
    // bounded by the variables written.
    changed = false;
    for(const auto &i : goto_program.instructions)
    {
      if(!i.is_assign() || i.code.operands().size() != 2)
        continue;
      const exprt *lhs = written_variable(i.code.op0());
      // The width test looks at the part that is written, while the name recorded is that of the
      // whole variable: s.n = (unsigned long)p adds s. Skipping names already in the set keeps
      // changed from being set for ever.
      if(lhs != nullptr && holds_address(ns.follow(i.code.op0().type())) &&
         address_integers.count(lhs->get("identifier")) == 0 &&
         carries_address(i.code.op1(), address_integers))
      {
        address_integers.insert(lhs->get("identifier"));
        changed = true;
      }
    }
  }
}

void value_set_analysist::generate_state_after(locationt l, locationt previous)
{
  // The state has to be generated before it is filled. Only the values are copied, not the whole
  // value set, so that location_number stays that of l and dynamic objects created there are not
  // named after previous.
  generate_state(l);
  (*this)[l].value_set.values = (*this)[previous].value_set.values;
}

bool value_set_analysist::check_type(const typet &type)
{
  return value_set_tracks_type(ns, type, 0);
}

void value_set_analysist::get_entries_rec(const irep_idt &identifier, const std::string &suffix,
                                          const typet &src, entriest &dest)
{
  value_set_places(
    ns, suffix, src, [this](const typet &type) { return check_type(type); },
    [&](const std::string &place) { dest.push_back(value_sett::entryt(identifier, place)); });
}

void value_set_analysist::get_entries(const symbolt &symbol, entriest &dest)
{
  // A variable outside address_integers gets entries for its pointer places only. One in the set
  // also gets its wide integer places, so a struct with a pointer and an unsigned long field has
  // both tracked.
  if(address_integers.count(symbol.name) == 0)
  {
    get_entries_rec(symbol.name, "", symbol.type, dest);
    return;
  }

  value_set_places(
    ns, "", symbol.type,
    [this](const typet &type) { return check_type(type) || holds_address(type); },
    [&](const std::string &place) { dest.push_back(value_sett::entryt(symbol.name, place)); });
}

void value_set_analysist::get_globals(entriest &dest)
{
  // Appends to dest without clearing it. Variables without static lifetime are left out here, as
  // seedert adds them only at the instructions where they are live.
  for(const auto &s : ns.get_context().symbols)
    if(s.second.lvalue && s.second.static_lifetime)
      get_entries(s.second, dest);
}

// Every instruction's value set gets an entry for each place of the
// globals and of its local variables. Most locals have no place (no
// pointer in them), so only the locals that have one are walked, kept
// from one instruction to the next by the changes between their sets.
namespace
{
class seedert
{
public:
  explicit seedert(value_set_analysist &_analysis, const namespacet &ns): analysis(_analysis)
  {
    analysis.get_globals(globals);
    // The predicate does two jobs: it stores the entries of a local in entries_of and tells
    // whether there are any, which decides if the local is selected. It captures this and a
    // reference to ns, so a seedert must not be copied or moved, and ns has to outlive it.
    locals = local_variable_changest(
      [this, &ns](const irep_idt &local)
      {
        value_sett::entriest &entries = entries_of[local];
        analysis.get_entries(ns.lookup(local), entries);
        return !entries.empty();
      });
  }

  void operator()(const goto_programt &goto_program)
  {
    for(auto l = goto_program.instructions.begin(); l != goto_program.instructions.end(); l++)
    {
      value_sett &value_set = analysis[l].value_set;
      value_set.add_vars(globals);

      // Has to run for every instruction, in order and before selected() is read, because the
      // selection is carried forward from the previous instruction.
      locals.next(l->local_variables);
      for(const irep_idt &local : locals.selected())
        value_set.add_vars(entries_of[local]);
    }
  }

private:
  value_set_analysist &analysis;
  value_sett::entriest globals;
  // Holds the entries per local, so that the type of a local is not walked again at each
  // instruction where it is live.
  std::unordered_map<irep_idt, value_sett::entriest, dstring_hash> entries_of;
  local_variable_changest locals;
};
} // namespace

void value_set_analysist::add_vars(const goto_programt &goto_program)
{
  seedert(*this, ns)(goto_program);
}

void value_set_analysist::add_vars(const goto_functionst &goto_functions)
{
  // One seedert serves all the bodies, so the globals are collected from the symbol table just
  // once.
  seedert seed(*this, ns);
  for(const auto &f : goto_functions.function_map)
    seed(f.second.body);
}

void value_set_analysist::convert(const goto_programt &goto_program, const irep_idt &,
                                  xmlt &dest) const
{
  for(locationt l = goto_program.instructions.begin(); l != goto_program.instructions.end(); l++)
  {
    // instructions without a source file are not reported
    const ::locationt &where = l->location;
    // A location that was never filled in is an empty tree, which is not the same as a nil one, so
    // both are tested before the file name is asked for.
    const bool empty_tree =
      where.id().empty() && where.get_sub().empty() && where.get_named_sub().empty();
    if(empty_tree || where.is_nil() || where.get_file().empty())
      continue;

    const value_sett &value_set = (*this)[l].value_set;

    xmlt &i = dest.new_element("instruction");
    xmlt &xml_location = i.new_element();
    ::convert(where, xml_location);
    // Set after the conversion, so that the element is called "location" whatever name it had
    // before.
    xml_location.name = "location";

    for(const auto &v : value_set.values)
    {
      xmlt &var = i.new_element("variable");
      var.new_element("identifier").data = v.first.as_string();
    }
  }
}

void convert(const goto_functionst &goto_functions, const value_set_analysist &value_set_analysis,
             xmlt &dest)
{
  // Replaces whatever dest held, so a caller cannot gather several results in one element.
  dest = xmlt("value_set_analysis");

  for(const auto &f : goto_functions.function_map)
  {
    xmlt &function = dest.new_element("function");
    function.new_element("identifier").data = xmlt::escape(f.first.as_string());
    value_set_analysis.convert(f.second.body, f.first, function);
  }
}

void convert(const goto_programt &goto_program, const value_set_analysist &value_set_analysis,
             xmlt &dest)
{
  dest = xmlt("value_set_analysis");
  value_set_analysis.convert(goto_program, "", dest.new_element("program"));
}

// the text form through the framework, or the XML form
template<typename programsT>
static void show_value_sets_of(ui_message_handlert::uit ui, const programsT &programs,
                               const value_set_analysist &value_set_analysis)
{
  switch(ui)
  {
  case ui_message_handlert::UI_XML:
  {
    xmlt xml;
    convert(programs, value_set_analysis, xml);
    xml.output(std::cout, 0);
    std::cout << std::endl;
    break;
  }

  case ui_message_handlert::UI_PLAIN:
    // The two output overloads take different arguments, and a plain if would have to compile both
    // calls for either type. With if constexpr the call that does not fit programsT is discarded.
    if constexpr(std::is_same_v<programsT, goto_programt>)
      value_set_analysis.output(programs, "", std::cout);
    else
      value_set_analysis.output(programs, std::cout);
    break;

  default: break;
  }
}

void show_value_sets(ui_message_handlert::uit ui, const goto_functionst &goto_functions,
                     const value_set_analysist &value_set_analysis)
{
  show_value_sets_of(ui, goto_functions, value_set_analysis);
}

void show_value_sets(ui_message_handlert::uit ui, const goto_programt &goto_program,
                     const value_set_analysist &value_set_analysis)
{
  show_value_sets_of(ui, goto_program, value_set_analysis);
}
