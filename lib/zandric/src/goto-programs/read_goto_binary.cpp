#include "read_goto_binary.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>
#include <utility>
#include <vector>

#include <ansi-c/expr2c.h>
#include <util/base_type.h>
#include <util/message_stream.h>
#include <util/mp_arith.h>
#include <util/namespace.h>
#include <util/std_code.h>
#include <util/symbol_serialization.h>

#include "goto_program_irep.h"
#include "goto_program_serialization.h"
#include "prob_bias.h"

bool read_goto_binary(std::istream &in, contextt &context, goto_functionst &goto_functions,
                      message_handlert &message_handler)
{
  return read_bin_goto_object(in, "", context, goto_functions, message_handler);
}

namespace
{

// a damaged file: the stream ended early or its content is inconsistent
struct malformedt
{
  std::string reason;
};

// What a file may expand to: its trees copied out in full, and the
// instructions of all bodies, each function counted with its own. The
// fixed bounds hold for files of up to a megabyte; a larger file may
// have so many per byte. The compiler writes less than one node per
// byte, as most trees are written in full and a shared tree costs five
// bytes where it recurs, and an instruction takes five bytes or more.
constexpr std::uint64_t nodes_per_byte = 100;
constexpr std::uint64_t max_instructions_read = 10000000;
constexpr std::uint64_t instructions_per_byte = 10;

unsigned read_count(std::istream &in, const char *what)
{
  unsigned n = irep_serializationt::read_long(in);
  if(!in.good())
    throw malformedt{std::string("truncated ") + what};
  return n;
}

// Returns the names of the symbols read.
std::vector<irep_idt> read_symbols(std::istream &in, symbol_serializationt &symbol_serializer,
                                   contextt &context, goto_functionst &goto_functions)
{
  // the count is only a bound: the stream is tested for every symbol,
  // and nothing is sized from it
  unsigned count = read_count(in, "symbol count");
  // the names of this file (a table read into may hold others already,
  // which keep their symbols)
  std::unordered_set<irep_idt, dstring_hash> names;
  std::vector<irep_idt> order;

  for(unsigned i = 0; i < count; i++)
  {
    irept symbol_irep;
    symbol_serializer.convert(in, symbol_irep);

    symbolt symbol;
    symbol.from_irep(symbol_irep);

    // the analyses key their tables by the names: a symbol without one,
    // or one of two of a name, would leave the program referring to
    // another or to none
    if(symbol.name.empty())
      throw malformedt{"symbol " + std::to_string(i) + " has no name"};
    if(!names.insert(symbol.name).second)
      throw malformedt{"symbol `" + symbol.name.as_string() + "' is declared twice"};

    if(!symbol.is_type && symbol.type.id() == "code")
      goto_functions.function_map[symbol.name].type = to_code_type(symbol.type);

    context.add(symbol);
    order.push_back(symbol.name);
  }
  return order;
}

// Whether a guard is a Boolean expression whose connectives (and, or,
// not, implication, a Boolean if) have Boolean operands of their arity:
// the analyses and the abstraction walk guards on that trust.
bool is_boolean_guard(const exprt &expr)
{
  // an explicit stack: guards can be chains of any length
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    if(e.type().id() != "bool")
      return false;
    const irep_idt &id = e.id();
    const exprt::operandst &ops = e.operands();
    if(id == "not" && ops.size() != 1)
      return false;
    if(id == "=>" && ops.size() != 2)
      return false;
    if(id == "if" && ops.size() != 3)
      return false;
    if(id == "and" || id == "or" || id == "not" || id == "=>" || id == "if")
      for(const exprt &op : ops)
        stack.push_back(&op);
  }
  return true;
}

// The type a symbolic type names, followed to its end; nil when a name
// on the way is not a type of the table.
const typet &followed(const typet &type, const namespacet &ns)
{
  static const typet nil_type = static_cast<const typet &>(get_nil_irep());
  const typet *t = &type;
  // a chain of names is at most as long as the table
  for(std::size_t steps = 0; t->id() == "symbol"; steps++)
  {
    const symbolt *symbol;
    if(ns.lookup(t->get("identifier"), symbol) || !symbol->is_type || steps > 1000000)
      return nil_type;
    t = &symbol->type;
  }
  return *t;
}

// The kinds of type the rest of the system reads. A type of another kind
// (a damaged name) would be taken for an unknown type by some readers and
// refused by others.
bool known_type_id(const irep_idt &id)
{
  static const std::unordered_set<std::string> ids = {"bool",
                                                      "empty",
                                                      "signedbv",
                                                      "unsignedbv",
                                                      "floatbv",
                                                      "fixedbv",
                                                      "bv",
                                                      "integer",
                                                      "natural",
                                                      "rational",
                                                      "real",
                                                      "struct",
                                                      "union",
                                                      "incomplete_struct",
                                                      "incomplete_union",
                                                      "c_enum",
                                                      "incomplete_c_enum",
                                                      "pointer",
                                                      "array",
                                                      "incomplete_array",
                                                      "symbol",
                                                      "code"};
  return ids.count(id.as_string()) != 0;
}

std::string malformed_expression(const exprt &expr, const namespacet &ns,
                                 class type_checkert &types);

// Checks types against the form their readers take on trust: a known
// kind; pointers and arrays with an element type and arrays with a
// size; struct and union members with a name and a type; functions
// with typed arguments; and names that the table declares as types.
// The trees of a file share their types, so each shared node is checked
// once.
class type_checkert
{
public:
  explicit type_checkert(const namespacet &_ns): ns(_ns) { }

  // the reason the type is malformed, or ""
  std::string operator()(const typet &type)
  {
    // a type holds expressions only in an array's size, which holds
    // types again only in casts and sizeof: a deeper chain is damage
    if(depth > 100)
      return "types nested too deep";
    std::vector<const typet *> stack{&type};
    while(!stack.empty())
    {
      const typet &t = *stack.back();
      stack.pop_back();
      if(!checked.insert(&t.read()).second)
        continue;
      const irep_idt &id = t.id();
      if(!known_type_id(id))
        return "an unknown type `" + id.as_string() + "'";

      if(id == "pointer" || id == "array" || id == "incomplete_array")
      {
        const typet &subtype = t.subtype();
        if(subtype.is_nil() || subtype.id().empty())
          return "a type `" + id.as_string() + "' without an element type";
        stack.push_back(&subtype);
      }
      if(id == "array")
      {
        const exprt &size = static_cast<const exprt &>(t.find("size"));
        if(size.is_nil() || size.id().empty())
          return "an array type without a size";
        depth++;
        const std::string reason = malformed_expression(size, ns, *this);
        depth--;
        if(!reason.empty())
          return reason;
      }
      else if(id == "struct" || id == "union")
      {
        for(const auto &component : to_struct_union_type(t).components())
        {
          if(component.get_name().empty())
            return "a member of a " + id.as_string() + " without a name";
          if(component.type().is_nil() || component.type().id().empty())
            return "a member `" + component.get_name().as_string() + "' without a type";
          stack.push_back(&component.type());
        }
      }
      else if(id == "code")
      {
        const code_typet &code = to_code_type(t);
        for(const auto &argument : code.arguments())
        {
          if(argument.type().is_nil() || argument.type().id().empty())
            return "an argument without a type";
          stack.push_back(&argument.type());
        }
        // the compiler's own functions have no return type
        if(!code.return_type().is_nil())
          stack.push_back(&code.return_type());
      }
      else if(id == "symbol")
      {
        const symbolt *symbol;
        const irep_idt &identifier = t.get("identifier");
        if(ns.lookup(identifier, symbol) || !symbol->is_type)
          return "a type `" + identifier.as_string() + "' that is not declared";
      }
    }
    return "";
  }

private:
  const namespacet &ns;
  std::unordered_set<const void *> checked;
  unsigned depth = 0;
};

// The number of operands an operator the analyses and the abstraction
// evaluate takes, as a range: they read its operands by position.
bool operand_counts(const irep_idt &id, std::size_t &least, std::size_t &most)
{
  static const std::vector<
    std::pair<std::vector<const char *>, std::pair<std::size_t, std::size_t>>>
    table = {
      {{"not", "unary-", "unary+", "bitnot", "typecast", "address_of", "dereference", "member",
        "array_of", "abs", "implicit_address_of", "implicit_dereference", "object_value",
        // the predicates of the heap, pointers and strings, read by the
        // replacement of dynamic allocation, symbolic execution and the
        // flattening
        "valid_object", "dynamic_size", "is_dynamic_object", "pointer_object", "pointer_offset",
        "buffer_size", "is_zero_string", "zero_string_length", "isnan", "isinf", "isfinite",
        "isnormal"},
       {1, 1}},
      {{"=", "notequal", "<", ">", "<=", ">=", "-", "/", "mod", "shl", "ashr", "lshr", "index",
        "=>", "same-object", "ieee_float_equal", "ieee_float_notequal", "extractbit"},
       {2, 2}},
      {{"symbol"}, {0, 0}},
      {{"if"}, {3, 3}},
      {{"+", "*", "bitand", "bitor", "bitxor"}, {1, std::size_t(-1)}},
      {{"with"}, {3, std::size_t(-1)}},
    };
  for(const auto &[ids, range] : table)
    for(const char *name : ids)
      if(id == name)
      {
        least = range.first;
        most = range.second;
        return true;
      }
  return false;
}

// The reason a constant's value is not of its type's form, or "": the
// bits of a bit-vector constant (which its readers would take as 0 if
// damaged), true or false for a Boolean.
std::string malformed_constant(const exprt &constant, const namespacet &ns)
{
  const typet &type = followed(constant.type(), ns);
  const irep_idt &kind = type.id();
  const std::string &value = constant.get_string("value");
  if(kind == "bool")
  {
    if(value != "true" && value != "false")
      return "a Boolean constant `" + value + "'";
  }
  else if(kind == "signedbv" || kind == "unsignedbv" || kind == "floatbv" || kind == "fixedbv" ||
          kind == "bv")
  {
    if(!is_bit_string(value, bv_width(type)))
      return "a constant of type `" + kind.as_string() + "' with the value `" + value + "'";
  }
  return "";
}

// The reason an expression of an instruction is not of the form its
// readers take on trust, or "": operators with the number of operands
// they take, member access to a struct or union and index into an
// array, dereference of a pointer, symbols that the table declares, and
// types of well-formed kinds. Iterative, so that deep expressions are
// safe.
std::string malformed_expression(const exprt &expr, const namespacet &ns, type_checkert &types)
{
  std::vector<const exprt *> stack{&expr};
  while(!stack.empty())
  {
    const exprt &e = *stack.back();
    stack.pop_back();
    const irep_idt &id = e.id();
    const exprt::operandst &ops = e.operands();

    // statements and absent parts have no type
    if(!e.type().is_nil() && !e.type().id().empty())
    {
      const std::string reason = types(e.type());
      if(!reason.empty())
        return reason;
    }

    // a list whose own id is changed hides its operands from some readers
    // and not from others
    const irept &list = e.find("operands");
    if(!list.id().empty() &&
       !(list.is_nil() && list.get_sub().empty() && list.get_named_sub().empty()))
      return "a damaged operand list";

    // a kind that no operator has (a damaged id) would be read as an
    // unknown value by some readers and refused by others; "nil" stands
    // for an absent operand, "arguments" is the list of a call, and an
    // instruction without a statement has an empty one
    if(!expr2c_has_form(e) && id != "nil" && id != "arguments" && !(&e == &expr && id.empty()))
    {
      if(id == "sideeffect")
        return "an unknown side effect `" + e.get_string("statement") + "'";
      return "an unknown expression `" + id.as_string() + "'";
    }

    std::size_t least, most;
    if(operand_counts(id, least, most) && (ops.size() < least || ops.size() > most))
      return "an operator `" + id.as_string() + "' with " + std::to_string(ops.size()) +
        " operands";

    if(id == "constant")
    {
      const std::string reason = malformed_constant(e, ns);
      if(!reason.empty())
        return reason;
    }
    else if(id == "sideeffect" && e.get("statement") == "prob" && !ops.empty())
    {
      // the bias of a Boolean choice is read from its value
      double bias;
      if(ops.size() != 1 || !bias_value(ops[0], bias))
        return "a bias that is not a numeric constant";
      if(!is_probability(bias))
        return "a bias " + bias_text(bias) + " that is not a probability in [0,1]";
    }
    else if(id == "sideeffect" && e.get("statement") == "malloc")
    {
      // the type of the allocated elements
      const typet &element = static_cast<const typet &>(e.find("#type"));
      const std::string reason = element.is_nil() ? "" : types(element);
      if(!reason.empty())
        return reason;
    }
    else if(id == "symbol")
    {
      const irep_idt &identifier = e.get("identifier");
      const symbolt *symbol;
      if(identifier.empty())
        return "a symbol without a name";
      if(ns.lookup(identifier, symbol))
        return "a symbol `" + identifier.as_string() + "' that is not declared";
    }
    else if(id == "member")
    {
      const typet &type = followed(ops[0].type(), ns);
      if(type.id() != "struct" && type.id() != "union")
        return "a member access to something that is not a struct or union";
      if(!to_struct_union_type(type).has_component(e.get("component_name")))
        return "a member access to a component that does not exist";
    }
    else if(id == "index")
    {
      const irep_idt &type = followed(ops[0].type(), ns).id();
      if(type != "array" && type != "incomplete_array")
        return "an index into something that is not an array";
    }
    else if(id == "dereference")
    {
      if(followed(ops[0].type(), ns).id() != "pointer")
        return "a dereference of something that is not a pointer";
    }
    else if(id == "valid_object" || id == "dynamic_size")
    {
      // the replacement of dynamic allocation reads the pointer's object
      if(followed(ops[0].type(), ns).id() != "pointer")
        return "a `" + id.as_string() + "' of something that is not a pointer";
    }

    for(const exprt &op : ops)
      stack.push_back(&op);
  }
  return "";
}

// What the rest of the system takes on trust of every instruction, by its
// kind: a statement of the kind's own form (an assignment between two
// sides of one type, a call and a return; any statement for OTHER), one
// target for a GOTO, and a Boolean guard where the guard is the
// condition. Throws the reason.
void check_instruction(const irep_idt &function, unsigned number,
                       const goto_programt::instructiont &instruction, const namespacet &ns,
                       type_checkert &types)
{
  const std::string where =
    "instruction " + std::to_string(number) + " of `" + function.as_string() + "'";
  const codet &code = instruction.code;

  auto statement = [&](const char *wanted, std::size_t operands)
  {
    if(code.id() != "code" || code.get_statement() != wanted || code.operands().size() != operands)
      throw malformedt{where + " is not a well-formed " + wanted};
  };

  // an expression's fault names the source location too (a bias out of
  // range is a fault of the C program as much as of the file)
  for(const exprt *part : {static_cast<const exprt *>(&code), &instruction.guard})
  {
    const std::string reason = malformed_expression(*part, ns, types);
    const std::string location = instruction.location.as_string();
    if(!reason.empty())
      throw malformedt{where + " has " + reason + (location.empty() ? "" : " (" + location + ")")};
  }

  switch(instruction.type)
  {
  case OTHER:
    if(code.id() != "code")
      throw malformedt{where + " has no statement"};
    if(code.get_statement() == "decl" && code.operands().size() != 1 && code.operands().size() != 2)
      throw malformedt{where + " is not a well-formed decl"};
    break;
  case ASSIGN:
    statement("assign", 2);
    if(!base_type_eq(code.op0().type(), code.op1().type(), ns))
      throw malformedt{where + " assigns a value of another type"};
    break;
  case FUNCTION_CALL: statement("function_call", 3); break;
  case RETURN:
    if(code.id() != "code" || code.get_statement() != "return" || code.operands().size() > 1)
      throw malformedt{where + " is not a well-formed return"};
    break;
  case GOTO:
    if(instruction.targets.size() != 1)
      throw malformedt{where + " is a goto without exactly one target"};
    [[fallthrough]];
  case ASSUME:
  case ASSERT:
    if(!is_boolean_guard(instruction.guard))
      throw malformedt{where + " has a guard that is not Boolean"};
    break;
  default: break;
  }
}

void read_functions(std::istream &in, goto_function_serializationt &function_serializer,
                    goto_functionst &goto_functions, std::uint64_t max_instructions,
                    const namespacet &ns, type_checkert &types)
{
  unsigned count = read_count(in, "function count");

  // All bodies are read, as shared trees, before any is turned into
  // instructions: each function gets instructions of its own, so a body
  // that many functions share costs its length for each of them, and
  // the total is known before any of it is spent.
  std::vector<std::pair<irep_idt, irept>> bodies;
  std::uint64_t instructions = 0;

  for(unsigned i = 0; i < count; i++)
  {
    irep_idt name = function_serializer.read_string(in);
    bodies.emplace_back(name, irept());
    function_serializer.convert(in, bodies.back().second);

    instructions += bodies.back().second.get_sub().size();
    if(instructions > max_instructions)
      throw malformedt{"the function bodies hold more than " + std::to_string(max_instructions) +
                       " instructions"};
  }

  for(auto &entry : bodies)
  {
    // a body is installed only once it has been converted completely
    goto_programt body;
    convert(entry.second, body);
    entry.second.make_nil();
    // Every pass walks a body to its END_FUNCTION, which closes it: the
    // inliner turns it into the target of the returns, and the analyses
    // and the abstraction take an instruction after any other for given.
    unsigned number = 0;
    for(auto i = body.instructions.begin(); i != body.instructions.end(); ++i, ++number)
    {
      check_instruction(entry.first, number, *i, ns, types);
      const bool last = std::next(i) == body.instructions.end();
      if(i->is_end_function() && !last)
        throw malformedt{"instruction " + std::to_string(number) + " of `" +
                         entry.first.as_string() + "' ends the function before its end"};
      if(!i->is_end_function() && last)
        throw malformedt{"the body of `" + entry.first.as_string() +
                         "' does not end with END_FUNCTION"};
    }

    goto_functionst::goto_functiont &f = goto_functions.function_map[entry.first];
    f.body.swap(body);
    f.body_available = !f.body.instructions.empty();
  }
}

// A decimal number of at most nine digits, or nothing.
bool small_number(const std::string &text, unsigned &value)
{
  if(text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = static_cast<unsigned>(std::stoul(text));
  return true;
}

// Bit-vector types are taken on trust by their readers (the simplifier,
// the float and fixed-point arithmetic, the solvers), which assume a
// width and a division of it that the type checker gives: a file's
// types are checked for it as they are read. The bounds are far above
// what C gives (the widest format has 15 exponent bits) and keep the
// arithmetic on constants of such types small.
void check_bit_vector_type(const irept &node)
{
  // a node without named children is a name or a value (a variable
  // may be called bv)
  const irep_idt &id = node.id();
  if(node.get_named_sub().empty() ||
     (id != "signedbv" && id != "unsignedbv" && id != "bv" && id != "floatbv" && id != "fixedbv"))
    return;

  constexpr unsigned max_width = 1u << 24;
  constexpr unsigned max_exponent_bits = 20;
  const std::string kind = "type `" + id.as_string() + "'";

  unsigned width;
  if(!small_number(node.get_string("width"), width) || width == 0 || width > max_width)
    throw kind + " has width `" + node.get_string("width") + "'";

  if(id == "floatbv")
  {
    unsigned f;
    if(!small_number(node.get_string("f"), f) || f == 0 || f + 1 >= width ||
       width - f - 1 > max_exponent_bits)
      throw kind + " of width " + std::to_string(width) + " has " + node.get_string("f") +
        " fraction bits";
  }
  else if(id == "fixedbv")
  {
    unsigned integer_bits;
    if(!small_number(node.get_string("integer_bits"), integer_bits) || integer_bits > width)
      throw kind + " of width " + std::to_string(width) + " has " +
        node.get_string("integer_bits") + " integer bits";
  }
}

// The bytes left in the stream, where it can tell, or 0.
std::uint64_t bytes_left(std::istream &in)
{
  std::uint64_t bytes = 0;
  const std::istream::pos_type here = in.tellg();
  if(here != std::istream::pos_type(-1) && in.seekg(0, std::ios::end))
  {
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if(end != std::istream::pos_type(-1) && end > here)
      bytes = static_cast<std::uint64_t>(end - here);
  }
  in.clear(in.rdstate() & ~std::ios::failbit);
  return bytes;
}

} // namespace

bool read_bin_goto_object(std::istream &in, const std::string &filename, contextt &context,
                          goto_functionst &goto_functions, message_handlert &message_handler,
                          const irep_idt &entry_function)
{
  message_streamt message_stream(message_handler);

  int hdr[4];
  hdr[0] = in.get();
  hdr[1] = in.get();
  hdr[2] = in.get();

  if(hdr[0] != 'G' || hdr[1] != 'B' || hdr[2] != 'F')
  {
    hdr[3] = in.get();

    if(hdr[0] == 0x7f && hdr[1] == 'E' && hdr[2] == 'L' && hdr[3] == 'F')
    {
      if(filename.empty())
        message_stream.error("Sorry, but I can't read ELF binaries");
      else
        message_stream.error("Sorry, but I can't read ELF binary `" + filename + "'");
    }
    else
      message_stream.error("`" + filename + "' is not a goto-binary.\n");

    return true;
  }

  std::string reason;

  try
  {
    irep_serializationt::ireps_containert ireps_container;
    symbol_serializationt symbol_serializer(ireps_container);
    goto_function_serializationt function_serializer(ireps_container);
    ireps_container.check_node = check_bit_vector_type;
    const std::uint64_t bytes = bytes_left(in);
    ireps_container.max_nodes_read =
      std::max(ireps_container.max_nodes_read, bytes * nodes_per_byte);
    const std::uint64_t max_instructions =
      std::max(max_instructions_read, bytes * instructions_per_byte);

    unsigned version = read_count(in, "version");
    if(version != 1)
    {
      message_stream.warning(
        "The input was compiled with a different version of marlcc, please recompile");
      return true;
    }

    const std::vector<irep_idt> names =
      read_symbols(in, symbol_serializer, context, goto_functions);
    const namespacet ns(context);
    type_checkert types(ns);
    // the types of the symbols, once all are known (a type may name one
    // declared after it)
    for(const irep_idt &name : names)
    {
      const typet &type = ns.lookup(name).type;
      const std::string reason = type.is_nil() || type.id().empty() ? "" : types(type);
      if(!reason.empty())
        throw malformedt{"the type of `" + name.as_string() + "' has " + reason};
    }
    read_functions(in, function_serializer, goto_functions, max_instructions, ns, types);
    // a file is one binary: what follows it (a second binary appended)
    // would go unread and unverified
    if(in.peek() != std::char_traits<char>::eof())
      throw malformedt{"bytes follow the end of the goto binary"};

    if(!entry_function.empty())
    {
      goto_functionst::function_mapt::const_iterator entry =
        goto_functions.function_map.find(entry_function);
      if(entry == goto_functions.function_map.end() || !entry->second.body_available)
        throw malformedt{"no body for the entry function `" + entry_function.as_string() + "'"};
      // the entry function calls the program's own entry and initialisers,
      // which the compiler adds only with their bodies: without one there
      // would be nothing to verify
      for(const goto_programt::instructiont &i : entry->second.body.instructions)
      {
        if(!i.is_function_call())
          continue;
        const exprt &callee = to_code_function_call(i.code).function();
        if(callee.id() != "symbol")
          continue;
        const irep_idt &name = callee.get("identifier");
        goto_functionst::function_mapt::const_iterator f = goto_functions.function_map.find(name);
        if(f == goto_functions.function_map.end() || !f->second.body_available)
          throw malformedt{"the entry function `" + entry_function.as_string() + "' calls `" +
                           name.as_string() + "', which has no body"};
      }
    }
    return false;
  }
  catch(const malformedt &e)
  {
    reason = e.reason;
  }
  catch(const char *e)
  {
    reason = e;
  }
  catch(const std::string &e)
  {
    reason = e;
  }
  catch(int)
  {
    // the tree reader and the target resolution have printed the cause
    reason = "damaged tree or jump target";
  }
  catch(const std::bad_alloc &)
  {
    // the file may be sound: the run ends in "out of memory"
    throw;
  }
  catch(const std::exception &e)
  {
    reason = e.what();
  }
  catch(...)
  {
    reason = "unexpected exception";
  }

  message_stream.error("`" + filename + "' is a malformed goto-binary: " + reason);
  return true;
}
