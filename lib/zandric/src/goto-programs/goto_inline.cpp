#include "goto_inline.h"

#include <algorithm>
#include <cassert>

#include <ansi-c/c_types.h>
#include <langapi/language_util.h>
#include <util/base_type.h>
#include <util/expr_util.h>
#include <util/find_symbols.h>
#include <util/replace_symbol.h>
#include <util/simplify_expr.h>
#include <util/std_expr.h>

#include "remove_skip.h"
#include "unroll_loops.h"

namespace
{

// an instruction that evaluates one expression
void add_expression(goto_programt &dest, const exprt &expr,
                    const goto_programt::instructiont &model)
{
  goto_programt::targett t = dest.add_instruction(OTHER);
  t->code = codet("expression");
  t->code.copy_to_operands(expr);
  t->location = model.location;
  t->function = model.location.get_function();
  t->local_variables = model.local_variables;
}

// the end of the call: it stays as a location marker in front of the
// code that replaces it, which is moved in after it
void replace_call(goto_programt &dest, goto_programt::targett &target, goto_programt &replacement)
{
  target->type = LOCATION;
  target->code.clear();
  goto_programt::targett next = std::next(target);
  dest.instructions.splice(next, replacement.instructions);
  target = next;
}

bool is_signed_unsigned_or_bool(const typet &type)
{
  return type.id() == "signedbv" || type.id() == "unsignedbv" || type.id() == "bool";
}

// calloc(n, sizeof(T)) allocates n objects of type T, as malloc(n *
// sizeof(T)) does, but the library's body passes only the bytes on to its
// malloc, which would allocate chars: where an argument of the call is a
// sizeof, the malloc of the body gets its type and the other argument as
// the count of elements (its parameter where it is not a constant), so
// that the nodes of a list from calloc are structures as they are from
// malloc.
void type_calloc_allocation(const namespacet &ns, goto_programt &body, const code_typet &code_type,
                            const exprt::operandst &arguments)
{
  if(arguments.size() != 2 || code_type.arguments().size() != 2)
    return;
  for(std::size_t k = 0; k < 2; k++)
  {
    const irept &element = arguments[k].find("#c_sizeof_type");
    if(element.is_nil() || element.id().empty())
      continue;
    const code_typet::argumentt &count_parameter = code_type.arguments()[1 - k];
    exprt count = arguments[1 - k].is_constant()
      ? arguments[1 - k]
      : exprt(symbol_exprt(count_parameter.get_identifier(), count_parameter.type()));
    if(count.type() != uint_type())
    {
      count.make_typecast(uint_type());
      simplify(count, ns);
    }
    for(goto_programt::instructiont &i : body.instructions)
    {
      if(!i.is_assign() || i.code.operands().size() != 2)
        continue;
      exprt &rhs = i.code.op1();
      if(rhs.id() != "sideeffect" || rhs.get("statement") != "malloc")
        continue;
      rhs.set("#type", element);
      rhs.set("#size", count);
      return;
    }
    return;
  }
}

} // namespace

void goto_inlinet::parameter_assignments(const locationt &location, const code_typet &code_type,
                                         const exprt::operandst &arguments, goto_programt &dest)
{
  goto_programt::local_variablest local_variables;
  exprt::operandst::const_iterator actual = arguments.begin();

  for(const code_typet::argumentt &parameter : code_type.arguments())
  {
    if(actual == arguments.end())
    {
      err_location(location);
      throw "function call: not enough arguments";
    }

    const typet &parameter_type = ns.follow(parameter.type());

    const irep_idt &identifier = parameter.get_identifier();
    if(identifier.empty())
    {
      err_location(location);
      throw "no identifier for function argument";
    }

    const symbolt &symbol = ns.lookup(identifier);

    {
      goto_programt::targett decl = dest.add_instruction(OTHER);
      decl->code = code_declt(symbol_expr(symbol));
      decl->code.location() = location;
      decl->location = location;
      decl->function = location.get_function();
      decl->local_variables = local_variables;
    }

    local_variables.insert(identifier);

    if(actual->is_not_nil())
    {
      exprt value = *actual;

      if(!base_type_eq(parameter_type, value.type(), ns))
      {
        const typet &f_parameter = ns.follow(parameter_type);
        const typet &f_actual = ns.follow(value.type());

        if((f_parameter.id() == "pointer" && f_actual.id() == "pointer") ||
           (f_parameter.id() == "array" && f_actual.id() == "pointer" &&
            f_parameter.find("subtype") == f_actual.find("subtype")) ||
           (is_signed_unsigned_or_bool(f_parameter) && is_signed_unsigned_or_bool(f_actual)))
        {
          value.make_typecast(parameter_type);
        }
        else
        {
          err_location(location);
          str << "function call: argument `" << identifier << "' type mismatch: got "
              << from_type(ns, identifier, actual->type()) << ", expected "
              << from_type(ns, identifier, parameter_type);
          throw 0;
        }
      }

      goto_programt::targett assignment = dest.add_instruction(ASSIGN);
      assignment->code = code_assignt(symbol_exprt(identifier, parameter_type), value);
      assignment->code.location() = location;
      assignment->location = location;
      assignment->function = location.get_function();
      assignment->local_variables = local_variables;
    }

    actual++;
  }
}

void goto_inlinet::replace_return(goto_programt &dest, const exprt &lhs, const exprt &constraint)
{
  for(goto_programt::targett it = dest.instructions.begin(); it != dest.instructions.end(); it++)
  {
    if(!it->is_return())
      continue;

    if(lhs.is_not_nil())
    {
      if(it->code.operands().size() != 1)
      {
        err_location(it->code);
        str << "return expects one operand!\n";
        warning();
        continue;
      }

      code_assignt code_assign(lhs, it->code.op0());
      if(!(code_assign.lhs().type() == code_assign.rhs().type()))
        code_assign.rhs().make_typecast(code_assign.lhs().type());

      goto_programt tmp;
      goto_programt::targett assignment = tmp.add_instruction(ASSIGN);
      assignment->code = code_assign;
      assignment->location = it->location;
      assignment->local_variables = it->local_variables;
      assignment->function = it->location.get_function();

      if(constraint.is_not_nil() && !constraint.is_true())
      {
        codet constrain("bp_constrain");
        constrain.copy_to_operands(assignment->code, constraint);
        assignment->code = constrain;
      }

      // the assignment takes the place, the labels and the jumps of the
      // return, which follows it
      dest.insert_swap(it, tmp);
      it++;
    }
    else if(!it->code.operands().empty())
    {
      goto_programt tmp;
      goto_programt::targett expression = tmp.add_instruction(OTHER);
      expression->code = codet("expression");
      expression->code.move_to_operands(it->code.op0());
      expression->location = it->location;
      expression->function = it->location.get_function();
      expression->local_variables = it->local_variables;

      dest.insert_swap(it, tmp);
      it++;
    }

    it->make_goto(--dest.instructions.end());
  }
}

void goto_inlinet::expand_function_call(goto_programt &dest, goto_programt::targett &target,
                                        const exprt &lhs, const exprt &function,
                                        const exprt::operandst &arguments, const exprt &constraint,
                                        bool full_inlining)
{
  if(function.id() != "symbol")
  {
    err_location(function);
    throw "function_call expects symbol as function operand, but got `" + function.id_string() +
      "'";
  }

  const irep_idt identifier = function.get("identifier");

  const auto active = functions_being_expanded.find(identifier);
  const unsigned level = active == functions_being_expanded.end() ? 0 : active->second;
  if(level > 0 && (!full_inlining || unroll_context == nullptr))
  {
    if(full_inlining)
    {
      err_location(function);
      warning("recursion is ignored");
      target->make_skip();
      recursive_calls_skipped++;
    }
    target++;
    return;
  }
  // a level that would be expanded (an active function was found in the
  // table, and has a body) must fit in the size left
  if(level > 0 && level < recursion_depth &&
     unrolled_size + goto_functions.function_map.at(identifier).body.instructions.size() >
       recursion_size)
    unroll_overflow = true;
  if(level > 0 && (level >= recursion_depth || unroll_overflow))
  {
    // below the last unrolled level: a run that gets here is not one of
    // the unrolled program's, and the caller decides what that means
    locationt location = target->location;
    location.set("property", "recursion depth");
    location.set("comment",
                 "recursion deeper than the unrolling of `" + identifier.as_string() + "'");
    target->make_assertion(false_exprt());
    target->location = location;
    recursion_cuts++;
    target++;
    return;
  }

  goto_functionst::function_mapt::const_iterator m = goto_functions.function_map.find(identifier);

  if(m == goto_functions.function_map.end())
  {
    err_location(function);
    str << "failed to find function `" << identifier << "'";
    throw 0;
  }

  const goto_functionst::goto_functiont &f = m->second;

  if(!full_inlining)
  {
    if(!f.body_available ||
       (!f.type.get_bool("#inlined") && f.body.instructions.size() > inline_size_limit))
    {
      target++;
      return;
    }
  }

  if(f.body_available)
  {
    // every body ends with END_FUNCTION; a body read from a file may not,
    // and is refused rather than expanded
    if(f.body.instructions.empty() || !f.body.instructions.back().is_end_function())
    {
      err_location(function);
      throw "body of function `" + identifier.as_string() + "' does not end with END_FUNCTION";
    }

    functions_being_expanded[identifier]++;

    goto_programt body;
    body.copy_from(f.body);
    // the end stays as the marker that the returns jump to
    body.instructions.back().type = LOCATION;

    code_typet code_type = f.type;
    if(level > 0)
    {
      // the callers' levels are still live: this level gets locals of its own
      rename_locals(body, code_type, level);
      unrolled_size += unsigned(body.instructions.size());
    }

    replace_return(body, lhs, constraint);

    goto_programt expanded;
    if(identifier == "c::calloc" && f.type.get_bool("#hide"))
      type_calloc_allocation(ns, body, code_type, arguments);
    parameter_assignments(body.instructions.front().location, code_type, arguments, expanded);
    expanded.destructive_append(body);

    add_local_variables(expanded, target->local_variables);

    if(f.type.get_bool("#hide"))
    {
      const locationt &call_site = function.find_location();
      if(call_site.is_not_nil())
        for(goto_programt::instructiont &i : expanded.instructions)
        {
          i.location.id("");
          i.location.set_file(call_site.get_file());
          i.location.set_line(call_site.get_line());
          i.location.set_column(call_site.get_column());
          i.location.set_function(call_site.get_function());
        }
    }

    goto_inline_rec(expanded, full_inlining);

    replace_call(dest, target, expanded);

    if(--functions_being_expanded[identifier] == 0)
      functions_being_expanded.erase(identifier);
    return;
  }

  // a function without body: its arguments are still evaluated, and the
  // result is any value of its type
  if(functions_without_body.insert(identifier).second)
  {
    err_location(function);
    warning("no body for function `" + identifier.as_string() + "'");
  }

  goto_programt replacement;
  for(const exprt &argument : arguments)
    add_expression(replacement, argument, *target);

  if(lhs.is_not_nil())
  {
    side_effect_exprt nondet("nondet");
    nondet.type() = lhs.type();
    nondet.location() = target->location;

    goto_programt::targett assignment = replacement.add_instruction(ASSIGN);
    assignment->code = code_assignt(lhs, nondet);
    assignment->code.location() = target->location;
    assignment->location = target->location;
    assignment->function = target->location.get_function();
    assignment->local_variables = target->local_variables;
  }

  replace_call(dest, target, replacement);
}

void goto_inlinet::rename_locals(goto_programt &body, code_typet &code_type, unsigned level)
{
  const std::string suffix = "$" + std::to_string(level);
  find_symbols_sett names;
  for(const goto_programt::instructiont &i : body.instructions)
  {
    find_symbols(i.code, names);
    find_symbols(i.guard, names);
    names.insert(i.local_variables.begin(), i.local_variables.end());
  }
  for(const code_typet::argumentt &parameter : code_type.arguments())
    names.insert(parameter.get_identifier());

  // the locals are the symbols of the table that live only while the
  // function runs: statics and functions stay shared
  replace_symbolt replace;
  std::unordered_map<irep_idt, irep_idt, dstring_hash> renamed;
  for(const irep_idt &name : names)
  {
    const symbolt *symbol;
    if(name.empty() || ns.lookup(name, symbol) || symbol->static_lifetime || symbol->is_type ||
       symbol->type.id() == "code")
      continue;
    symbolt copy = *symbol;
    copy.name = name.as_string() + suffix;
    copy.base_name = symbol->base_name.as_string() + suffix;
    if(!copy.pretty_name.empty())
      copy.pretty_name = symbol->pretty_name.as_string() + suffix;
    // a level met again (a second call at the same depth) reuses its copy
    unroll_context->add(copy);
    renamed[name] = copy.name;
    replace.expr_map[name] = symbol_expr(copy);
  }
  if(renamed.empty())
    return;

  for(goto_programt::instructiont &i : body.instructions)
  {
    replace.replace(i.code);
    replace.replace(i.guard);
    goto_programt::local_variablest variables;
    for(const irep_idt &name : i.local_variables)
    {
      const auto r = renamed.find(name);
      variables.insert(r == renamed.end() ? name : r->second);
    }
    i.local_variables = variables;
  }
  for(code_typet::argumentt &parameter : code_type.arguments())
  {
    const auto r = renamed.find(parameter.get_identifier());
    if(r != renamed.end())
      parameter.set_identifier(r->second);
  }
}

bool goto_inlinet::inline_instruction(goto_programt &dest, bool full_inlining,
                                      goto_programt::targett &target)
{
  if(target->is_function_call())
  {
    // a call read from a file may be malformed: it is refused, not trusted
    if(target->code.get_statement() != "function_call" || target->code.operands().size() != 3)
    {
      err_location(target->location);
      throw "function call expected";
    }

    // copies: the call instruction is rewritten during the expansion
    const code_function_callt call = to_code_function_call(target->code);

    if(call.function().id() != "symbol")
      return false;

    expand_function_call(dest, target, call.lhs(), call.function(), call.arguments(),
                         static_cast<const exprt &>(get_nil_irep()), full_inlining);
    return true;
  }

  if(target->is_other() && target->code.get_statement() == "bp_constrain" &&
     target->code.operands().size() == 2 && target->code.op0().operands().size() == 2 &&
     target->code.op0().op1().get("statement") == "function_call")
  {
    const exprt constrain = target->code;
    const exprt &assignment = constrain.op0();
    const exprt &side_effect = assignment.op1();

    if(side_effect.operands().size() != 2)
    {
      err_location(side_effect);
      throw "function call expected";
    }

    expand_function_call(dest, target, assignment.op0(), side_effect.op0(),
                         side_effect.op1().operands(), constrain.op1(), full_inlining);
    return true;
  }

  return false;
}

void goto_inlinet::goto_inline_rec(goto_programt &dest, bool full_inlining)
{
  bool changed = false;

  for(goto_programt::targett it = dest.instructions.begin(); it != dest.instructions.end();)
  {
    if(inline_instruction(dest, full_inlining, it))
      changed = true;
    else
      it++;
  }

  if(changed)
  {
    remove_skip(dest);
    dest.compute_incoming_edges();
    dest.number_targets();
    dest.number_locations();
  }
}

void goto_inlinet::goto_inline(goto_programt &dest)
{
  goto_inline_rec(dest, true);
  replace_return(dest, static_cast<const exprt &>(get_nil_irep()),
                 static_cast<const exprt &>(get_nil_irep()));
}

namespace
{

// runs an inlining step; an exception is reported as an error, and the
// integer 0 is thrown when an error was reported
template<class stept> void guarded(goto_inlinet &inliner, stept step)
{
  if(report_exceptions(inliner, step))
    throw 0;
}

} // namespace

namespace
{

// inlines into dest the body of the table's "main" (dest is empty when
// there is none)
void inline_main(goto_inlinet &inliner, const goto_functionst &goto_functions, goto_programt &dest)
{
  goto_functionst::function_mapt::const_iterator m = goto_functions.function_map.find("main");

  if(m == goto_functions.function_map.end())
  {
    dest.clear();
    return;
  }

  guarded(inliner,
          [&]
          {
            dest.copy_from(m->second.body);
            inliner.goto_inline(dest);
          });
}

} // namespace

unsigned goto_inline(const goto_functionst &goto_functions, const namespacet &ns,
                     goto_programt &dest, message_handlert &message_handler)
{
  goto_inlinet inliner(goto_functions, ns, message_handler);
  inline_main(inliner, goto_functions, dest);
  return inliner.recursive_calls_skipped;
}

bool is_recursion_cut(const goto_programt::instructiont &instruction)
{
  return instruction.is_assert() && instruction.location.get("property") == "recursion depth";
}

unsigned goto_inline_unrolled(const goto_functionst &goto_functions, const namespacet &ns,
                              contextt &context, goto_programt &dest,
                              message_handlert &message_handler, unsigned max_depth,
                              unsigned max_size, unsigned *depth_used, unsigned proven_depth)
{
  // Deeper unrollings are tried until one has no call below its levels
  // that a run may reach, or outgrows max_size; beyond max_depth only such
  // an unrolling is kept, otherwise the deepest one before. Only the
  // first reports its warnings.
  null_message_handlert quiet;
  unsigned cuts = 0;
  for(unsigned depth = 1; depth <= std::max(max_depth, proven_depth); depth++)
  {
    goto_inlinet inliner(goto_functions, ns, depth == 1 ? message_handler : quiet);
    inliner.unroll_context = &context;
    inliner.recursion_depth = depth;
    inliner.recursion_size = max_size;
    goto_programt attempt;
    inline_main(inliner, goto_functions, attempt);
    if(depth > 1 && inliner.unroll_overflow)
      break;
    // the levels a recursion on few values takes: its calls below them
    // are reached by no run
    const bool enough = inliner.recursion_cuts == 0 ||
      (depth <= proven_depth && !may_reach(ns, attempt, is_recursion_cut));
    if(depth > max_depth && !enough)
      continue;
    dest.swap(attempt);
    cuts = inliner.recursion_cuts;
    if(depth_used != nullptr)
      *depth_used = depth;
    if(enough)
      break;
  }
  return cuts;
}

void goto_inline(goto_functionst &goto_functions, const namespacet &ns,
                 message_handlert &message_handler)
{
  goto_inlinet inliner(goto_functions, ns, message_handler);

  goto_functionst::function_mapt::iterator m = goto_functions.function_map.find("main");

  if(m == goto_functions.function_map.end())
    return;

  guarded(inliner, [&] { inliner.goto_inline(m->second.body); });

  for(auto &f : goto_functions.function_map)
    if(f.first != "main")
    {
      f.second.body.clear();
      f.second.body_available = false;
    }
}

void goto_partial_inline(goto_functionst &goto_functions, const namespacet &ns,
                         message_handlert &message_handler, unsigned size_limit)
{
  goto_inlinet inliner(goto_functions, ns, message_handler);
  inliner.inline_size_limit = size_limit;

  guarded(inliner,
          [&]
          {
            for(auto &f : goto_functions.function_map)
              if(f.second.body_available)
                inliner.goto_inline_rec(f.second.body, false);
          });
}
