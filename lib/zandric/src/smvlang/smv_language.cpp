/*******************************************************************\
 SMV models as an input language.
\*******************************************************************/
#include "smv_language.h"

#include <ostream>

#include "expr2smv.h"
#include "smv_parser.h"
#include "smv_typecheck.h"

// Connects the SMV parser, type checker and printer to the language interface. parse fills the
// global parser's tree and swaps it into the language object, where dependencies,
// modules_provided, typecheck and show_parse read it, so parse has to come first. Type checking
// also writes to that tree, since instantiating a submodule adds items to its parent, and
// show_parse may therefore print more after it. Text of expressions and types needs no parse.
languaget *new_smv_language()
{
  return new smv_languaget;
}

// an empty parser whose current module is smv::main
static void reset_parser()
{
  smv_parser.clear();
  smv_parser.in = nullptr;
  smv_parser.set_message_handler(nullptr);
}

bool smv_languaget::parse(std::istream &instream, const std::string &path,
                          message_handlert &message_handler)
{
  reset_parser();

  // The entry is created before the grammar runs, so that formulas written outside a module
  // declaration have a module to go to.
  const irep_idt main_name = smv_module_symbol("main");
  smv_parse_treet::modulet &main_module = smv_parser.parse_tree.modules[main_name];
  main_module.name = main_name;
  main_module.base_name = "main";
  smv_parser.module = &main_module;

  smv_parser.filename = path;
  smv_parser.in = &instream;
  smv_parser.set_message_handler(&message_handler);

  // nothing of an earlier input that ended early is scanned again
  smv_scanner_init();

  bool result = smv_parser.parse();

  // An smv::main that was neither declared nor given a bare formula is dropped again; otherwise
  // modules_provided would report a module that the file does not have.
  auto m_it = smv_parser.parse_tree.modules.find(main_name);
  if(m_it != smv_parser.parse_tree.modules.end() && !m_it->second.used)
    smv_parser.parse_tree.modules.erase(m_it);

  // The swap leaves the object's previous tree in the parser, where reset_parser clears it,
  // together with the module pointer that still points into the tree just handed over.
  parse_tree.swap(smv_parser.parse_tree);
  reset_parser();

  return result;
}

void smv_languaget::dependencies(const std::string &module, std::set<std::string> &modules)
{
  // An unknown module adds nothing, and names already in the caller's set are kept.
  auto m_it = parse_tree.modules.find(module);
  if(m_it == parse_tree.modules.end())
    return;

  for(const auto &entry : m_it->second.vars)
    if(entry.second.type.id() == "submodule")
      modules.insert(entry.second.type.get_string("identifier"));
}

void smv_languaget::modules_provided(std::set<std::string> &modules)
{
  for(const auto &entry : parse_tree.modules)
    modules.insert(entry.second.name.as_string());
}

bool smv_languaget::typecheck(contextt &context, const std::string &module,
                              message_handlert &message_handler)
{
  return smv_typecheck(parse_tree, context, module, message_handler, true);
}

static void show_variable(std::ostream &out, const irep_idt &name, const typet &type)
{
  std::string text;
  type2smv(type, text);
  out << "    " << name << ": " << text << ";\n";
}

void smv_languaget::show_parse(std::ostream &out)
{
  for(const auto &entry : parse_tree.modules)
  {
    const smv_parse_treet::modulet &m = entry.second;

    out << "Module: " << m.name << "\n\n";

    out << "  VARIABLES:\n";
    for(const auto &var : m.vars)
      if(var.second.type.id() != "submodule")
        show_variable(out, var.first, var.second.type);
    out << "\n";

    out << "  SUBMODULES:\n";
    for(const auto &var : m.vars)
      if(var.second.type.id() == "submodule")
        show_variable(out, var.first, var.second.type);
    out << "\n";

    out << "  ITEMS:\n";
    for(const auto &item : m.items)
    {
      out << "    TYPE: " << to_string(item.item_type) << "\n";
      out << "    EXPR: " << item.expr << "\n";
      out << "\n";
    }
  }
}

bool smv_languaget::from_expr(const exprt &expr, std::string &code, const namespacet &)
{
  return expr2smv(expr, code);
}

bool smv_languaget::from_type(const typet &type, std::string &code, const namespacet &)
{
  return type2smv(type, code);
}

bool smv_languaget::to_expr(const std::string &, const std::string &, exprt &,
                            message_handlert &message_handler, const namespacet &)
{
  messaget message(message_handler);
  message.print(1, "not yet implemented");
  return true;
}
