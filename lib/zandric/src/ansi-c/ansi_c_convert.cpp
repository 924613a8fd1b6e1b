/*******************************************************************\
 Clean-up of parse trees.
\*******************************************************************/
#include "ansi_c_convert.h"

#include <cassert>
#include <deque>
#include <vector>

#include <util/config.h>

#include "ansi_c_convert_type.h"

// Items are converted in place, in the order of the list. No exception is caught here, so the
// first error ends the loop and leaves the items after it unconverted.
void ansi_c_convertt::convert(ansi_c_parse_treet &parse_tree)
{
  for(auto &item : parse_tree.items)
    convert_declaration(item);
}

void ansi_c_convertt::convert_declaration(ansi_c_declarationt &declaration)
{
  // Collects the storage class that the conversion of the type finds, also inside the subtypes of
  // pointers, arrays and functions. The flags can be copied to the declaration only after
  // convert_type has returned.
  c_storage_spect storage;
  convert_type(static_cast<typet &>(declaration.add("type")), storage);

  declaration.set("is_inline", storage.is_inline);
  declaration.set("is_static", storage.is_static);
  declaration.set("is_extern", storage.is_extern);
  declaration.set("is_register", storage.is_register);

  if(declaration.get_is_typedef())
    declaration.set("is_macro", true);

  // The prefix is put before the name already there, so converting the same declaration twice
  // would prefix it twice.
  declaration.set_name(final_prefix + declaration.get_name().as_string());

  exprt &value = declaration.value();
  if(value.is_nil())
    return;

  // The type has been converted by now, so this tests the id that the conversion left, not the one
  // the parser wrote.
  if(declaration.find("type").id() == "code")
  {
    // a function's value is its body; "int f()=1;" has an initializer
    if(value.id() != "code")
    {
      err_location(value);
      str << "function `" << declaration.get_base_name() << "' cannot have an initializer";
      throw 0;
    }
    convert_code(to_code(value));
  }
  else
    convert_expr(value);
}

// a fresh storage class for a part, which stays in its place
static c_storage_spect *part_storage(std::deque<c_storage_spect> &storages)
{
  storages.emplace_back();
  return &storages.back();
}

void ansi_c_convertt::convert_expr(exprt &expr)
{
  walk({stept::EXPR, &expr, nullptr, nullptr});
}

void ansi_c_convertt::convert_type(typet &type)
{
  // For callers with no use for a storage class: what the type collects is dropped on return.
  c_storage_spect storage;
  convert_type(type, storage);
}

void ansi_c_convertt::convert_type(typet &type, c_storage_spect &storage)
{
  walk({stept::TYPE, &type, &storage, nullptr});
}

void ansi_c_convertt::convert_code(codet &code)
{
  walk({stept::CODE, &code, nullptr, nullptr});
}

// The conversions of expressions, types and statements nest as deeply
// as the input (a sum of many terms, a long declarator), so they run as
// one walk over an explicit stack of steps, in the order in which a
// recursive walk would take them: a step pushes what comes after its
// parts first, then the parts, the first part last.
void ansi_c_convertt::walk(const stept &first)
{
  std::vector<stept> steps{first};
  // the storage classes that parts collect: a deque, so that the
  // places stay put while it grows
  std::deque<c_storage_spect> storages;

  while(!steps.empty())
  {
    // A copy, not a reference: pop_back ends the element, and the pushes below may move the whole
    // vector.
    const stept step = steps.back();
    steps.pop_back();

    switch(step.kind)
    {
    case stept::EXPR:
    {
      exprt &expr = static_cast<exprt &>(*step.node);
      // The node itself goes below its operands and so is converted after them. For a + b the
      // pushes are +, b, a, and the steps run as a, b, +. The steps point into the tree, so an
      // operand list must keep its size while steps for its elements are waiting.
      steps.push_back({stept::EXPR_NODE, &expr, nullptr, nullptr});
      if(expr.has_operands())
      {
        exprt::operandst &operands = expr.operands();
        for(auto it = operands.rbegin(); it != operands.rend(); ++it)
          steps.push_back({stept::EXPR, &*it, nullptr, nullptr});
      }
      break;
    }

    case stept::EXPR_NODE:
      convert_expr_node(static_cast<exprt &>(*step.node), steps, storages);
      break;

    case stept::TYPE:
      // The storage pointer is dereferenced without a test, so whoever pushes a TYPE step has to
      // give it a place to write to.
      convert_type_node(static_cast<typet &>(*step.node), *step.storage, steps, storages);
      break;

    case stept::TYPE_AFTER_SUBTYPE:
    {
      // pointer, array, incomplete array or code, whose subtype is done
      typet &type = static_cast<typet &>(*step.node);
      *step.storage |= *step.sub_storage;

      // The size is an expression of its own and is converted after the element type. Pointers and
      // incomplete arrays need nothing beyond the merge above.
      if(type.id() == "array")
        steps.push_back({stept::EXPR, &type.add("size"), nullptr, nullptr});
      else if(type.id() == "code")
      {
        // Up to here the return type of a function sits in the subtype, where the walk treats it
        // like that of a pointer. It moves to "return_type" before the parameters are taken up.
        type.add("return_type").swap(type.subtype());
        type.remove("subtype");
        convert_arguments(type.add("arguments"), steps);
      }
      break;
    }

    case stept::ARGUMENT_CHECK:
    {
      irept &p = *step.node;
      // convert_arguments has already removed an ellipsis at the end of the list, so one that is
      // met here stands before another parameter.
      if(p.id() == "ansi_c_ellipsis")
        throw "ellipsis only allowed as last argument";
      if(p.id() != "declaration")
        throw "unexpected argument: " + p.id_string();
      steps.push_back({stept::ARGUMENT, &p, nullptr, nullptr});
      // Pushed after ARGUMENT and so run before it. The parameter's storage class gets a place of
      // its own that is not merged into the function's, so a "register" on a parameter does not
      // mark the function.
      steps.push_back({stept::TYPE, &p.add("type"), part_storage(storages), nullptr});
      break;
    }

    case stept::ARGUMENT:
    {
      // the parameter's type is done: it becomes an "argument"
      irept &p = *step.node;
      // Built afresh, so that of the declaration only the type, base name, location and prefixed
      // name survive the swap. The type is moved out, not copied, as the old node is discarded.
      irept argument("argument");
      argument.add("type").swap(p.add("type"));
      argument.set("#base_name", p.get("base_name"));
      argument.add("#location") = p.find("#location");
      argument.set("#identifier", final_prefix + p.get_string("name"));
      p.swap(argument);
      break;
    }

    case stept::CODE: convert_code_node(static_cast<codet &>(*step.node), steps); break;

    case stept::BLOCK_REST:
    {
      // the statements of a block one at a time, so that the work list
      // holds no entry per statement of a long block
      exprt::operandst &ops = static_cast<exprt &>(*step.node).operands();
      // With three statements, next runs 0, 1, 2, each time putting the rest of the block below
      // the statement. At 3 nothing is pushed and the block is done.
      if(step.next < ops.size())
      {
        steps.push_back({stept::BLOCK_REST, step.node, nullptr, nullptr, step.next + 1});
        steps.push_back({stept::CODE, &ops[step.next], nullptr, nullptr});
      }
      break;
    }

    case stept::FOR_INCREMENT:
    {
      // the converted increment of a for loop becomes a statement
      exprt &increment = static_cast<exprt &>(*step.node);
      // The expression step for the same node ran just before, so i++ is wrapped when already
      // converted: the loop's third operand becomes an "expression" statement with i++ as its
      // operand.
      codet expression("expression");
      expression.move_to_operands(increment);
      increment.swap(expression);
      break;
    }
    }
  }
}

// Runs when the operands are done. What remains is to prefix a symbol, or to push the type that an
// expression holds outside its operands.
void ansi_c_convertt::convert_expr_node(exprt &expr, std::vector<stept> &steps,
                                        std::deque<c_storage_spect> &storages)
{
  const irep_idt &id = expr.id();

  typet *type = nullptr;

  if(id == "symbol")
  {
    // the scanner shares the tree of an identifier that recurs on a
    // line: its copies share the converted tree too
    const bool shared = expr.read().ref_count > 1;
    if(shared)
    {
      auto it = converted_symbols.find(&expr.read());
      if(it != converted_symbols.end())
      {
        expr = it->second.second;
        return;
      }
    }
    // Keeps the unconverted tree alive. Its address is the key in converted_symbols, and while the
    // entry holds this copy no other tree can take that address and be mistaken for it.
    const exprt original = expr;
    expr.set("identifier", final_prefix + expr.get_string("identifier"));
    expr.remove("#id_class");
    expr.remove("#base_name");
    if(shared)
    {
      // Bounds the trees that the map keeps alive. Clearing it loses only sharing: a later copy of
      // a dropped identifier is converted anew, with the same result.
      if(converted_symbols.size() >= 64)
        converted_symbols.clear();
      converted_symbols.emplace(&original.read(), std::make_pair(original, expr));
    }
  }
  else if(id == "sizeof")
  {
    // sizeof x has an operand, which the walk has already converted; sizeof(int) has none and
    // names its type in "sizeof-type".
    if(!expr.has_operands() || expr.operands().empty())
      type = &static_cast<typet &>(expr.add("sizeof-type"));
  }
  else if(id == "alignof")
  {
    if(!expr.has_operands() || expr.operands().empty())
      type = &static_cast<typet &>(expr.add("alignof-type"));
  }
  else if(id == "builtin_va_arg" || id == "typecast")
    type = &expr.type();
  else if(id == "builtin_offsetof")
  {
    // The type is pushed below, after the designator, and is therefore converted first.
    type = &static_cast<typet &>(expr.add("offsetof_type"));
    // the indices of the designator are expressions of the program
    steps.push_back({stept::EXPR, &expr.add("designator"), nullptr, nullptr});
  }

  if(type != nullptr)
    steps.push_back({stept::TYPE, type, part_storage(storages), nullptr});
}

// Converts the specifiers of this one type, then pushes steps for the types and expressions inside
// it. Enums and void are finished here, enums with the int width of the current configuration.
void ansi_c_convertt::convert_type_node(typet &type, c_storage_spect &storage,
                                        std::vector<stept> &steps,
                                        std::deque<c_storage_spect> &storages)
{
  {
    ansi_c_convert_typet convert_type_obj(get_message_handler());
    convert_type_obj.read(type);
    try
    {
      convert_type_obj.write(type);
    }
    catch(int)
    {
      // reported by the specifier conversion; it counts as our error
      had_error = true;
      throw;
    }
    // An assignment, which overwrites what the place held. The storage class of a subtype can thus
    // be merged only later, in TYPE_AFTER_SUBTYPE.
    storage = convert_type_obj.c_storage_spec;

    if(type.id() == "ansi_c_event")
    {
      const c_qualifierst &q = convert_type_obj.c_qualifiers;
      if(q.is_constant || q.is_volatile || q.is_restricted)
      {
        err_location(type);
        throw "no qualifiers permitted for event type";
      }
    }
  }

  const irep_idt &id = type.id();

  if(id == "pointer" || id == "array" || id == "incomplete_array" || id == "code")
  {
    // One place shared by two steps: the subtype writes it, then the step after the subtype merges
    // it into this type's storage. That is how a "static" found at the int of a pointer to int
    // gets up to the declaration.
    c_storage_spect *sub_storage = part_storage(storages);
    steps.push_back({stept::TYPE_AFTER_SUBTYPE, &type, &storage, sub_storage});
    steps.push_back({stept::TYPE, &type.subtype(), sub_storage, nullptr});
  }
  else if(id == "c_bitfield")
  {
    steps.push_back({stept::EXPR, &type.add("size"), nullptr, nullptr});
    // The base type comes before the width expression, and its storage class is not passed on.
    steps.push_back({stept::TYPE, &type.subtype(), part_storage(storages), nullptr});
  }
  else if(id == "symbol")
  {
    type.set("identifier", final_prefix + type.get_string("identifier"));
    type.remove("#id_class");
    type.remove("#base_name");
  }
  else if(id == "struct" || id == "union" || id == "ansi_c_interface" || id == "ansi_c_channel" ||
          id == "ansi_c_behavior")
  {
    // every member becomes a component first; their types follow in
    // order
    irept::subt &components = type.add("components").get_sub();
    // The type steps are pushed only after this loop, since they must point at the types of the
    // new components and not at those of the declarations swapped out here.
    for(auto &p : components)
    {
      assert(p.id() == "declaration");

      irept component("component");
      component.add("#location") = p.find("#location");
      component.set("name", p.get("base_name"));
      component.set("pretty_name", p.get("base_name"));
      component.add("type") = p.find("type");
      p.swap(component);
    }
    for(auto it = components.rbegin(); it != components.rend(); ++it)
      steps.push_back({stept::TYPE, &it->add("type"), part_storage(storages), nullptr});
  }
  else if(id == "type_of")
  {
    // The operand of typeof is kept in the subtype either way; the flag tells whether to walk it
    // as an expression or as a type.
    if(type.get_bool("#is_expression"))
      steps.push_back({stept::EXPR, &type.subtype(), nullptr, nullptr});
    else
      steps.push_back({stept::TYPE, &type.subtype(), part_storage(storages), nullptr});
  }
  else if(id == "c_enum" || id == "incomplete_c_enum")
    type.set("width", config.ansi_c.int_width);
  else if(id == "void")
    type.id("empty");
}

void ansi_c_convertt::convert_arguments(irept &arguments, std::vector<stept> &steps)
{
  irept::subt &list = arguments.get_sub();

  // For (int a, ...) the flag is set and one entry stays. The ellipsis is taken off before any
  // step points into the list.
  if(!list.empty() && list.back().id() == "ansi_c_ellipsis")
  {
    arguments.set("ellipsis", true);
    list.pop_back();
  }

  // each parameter is checked when its turn comes, after the types of
  // the ones before it
  for(auto it = list.rbegin(); it != list.rend(); ++it)
    steps.push_back({stept::ARGUMENT_CHECK, &*it, nullptr, nullptr});
}

// Checks the number of operands that a statement kind needs and lists its parts in source terms;
// nothing is converted until walk takes the steps up.
void ansi_c_convertt::convert_code_node(codet &code, std::vector<stept> &steps)
{
  const irep_idt &statement = code.get_statement();
  exprt::operandst &ops = code.operands();

  // the parts in the order of their conversion
  std::vector<stept> parts;
  auto expr = [&parts](exprt &e) { parts.push_back({stept::EXPR, &e, nullptr, nullptr}); };
  auto sub_code = [&parts](exprt &c) { parts.push_back({stept::CODE, &c, nullptr, nullptr}); };

  if(statement == "expression")
  {
    assert(ops.size() == 1);
    expr(ops[0]);
  }
  else if(statement == "decl")
  {
    assert(ops.size() == 1 || ops.size() == 2);
    expr(ops[0]);
    if(ops.size() == 2)
      expr(ops[1]);
  }
  else if(statement == "label")
  {
    assert(ops.size() == 1);
    sub_code(ops[0]);
    // Looked up with find first, because add would create a "case" on a label that has none.
    if(code.find("case").is_not_nil())
      expr(static_cast<exprt &>(code.add("case")));
  }
  else if(statement == "block" || statement == "decl-block")
  {
    if(code.has_operands() && !ops.empty())
      parts.push_back({stept::BLOCK_REST, &code, nullptr, nullptr, 0});
  }
  else if(statement == "ifthenelse")
  {
    assert(ops.size() == 2 || ops.size() == 3);
    expr(ops[0]);
    sub_code(ops[1]);
    if(ops.size() == 3)
      sub_code(ops[2]);
  }
  else if(statement == "while" || statement == "dowhile" || statement == "switch")
  {
    assert(ops.size() == 2);
    expr(ops[0]);
    sub_code(ops[1]);
  }
  else if(statement == "for")
  {
    assert(ops.size() == 4);
    // The first three parts of a for loop may each be nil and are then skipped, so for(;;) leaves
    // only the body to convert.
    if(ops[0].is_not_nil())
      sub_code(ops[0]);
    if(ops[1].is_not_nil())
      expr(ops[1]);
    if(ops[2].is_not_nil())
    {
      expr(ops[2]);
      parts.push_back({stept::FOR_INCREMENT, &ops[2], nullptr, nullptr});
    }
    sub_code(ops[3]);
  }
  else if(statement == "return")
  {
    if(ops.size() == 1)
      expr(ops[0]);
  }
  else if(statement == "break" || statement == "goto" || statement == "continue" ||
          statement == "skip" || statement == "asm")
  {
  }
  else
  {
    err_location(code);
    str << "unexpected statement during conversion: " << statement;
    throw 0;
  }

  // Reversed, because the last step pushed runs first: for an if with else the parts are
  // condition, then, else, and they are pushed as else, then, condition.
  steps.insert(steps.end(), parts.rbegin(), parts.rend());
}

// Runs f with its exceptions handed to report_exceptions, then clears the error location so that
// it does not stick to later messages. The result is true when an error was found.
template<typename F> bool ansi_c_convertt::guarded(F f)
{
  report_exceptions(*this, f);
  error_location.make_nil();
  return get_error_found();
}

bool ansi_c_convert(ansi_c_parse_treet &parse_tree, const std::string &module,
                    message_handlert &message_handler)
{
  // A converter for this call alone, so its error state and its map of converted symbols start
  // fresh.
  ansi_c_convertt converter(module, message_handler);
  return converter.guarded([&] { converter.convert(parse_tree); });
}

// The same for a single expression, converted in place; true again means an error.
bool ansi_c_convert(exprt &expr, const std::string &module, message_handlert &message_handler)
{
  ansi_c_convertt converter(module, message_handler);
  return converter.guarded([&] { converter.convert_expr(expr); });
}
