/*
 * Turns the application of a lambda into its body by substitution, and builds a lambda from a
 * mapping type. expand_map pairs the parameters with parts of the argument, which tuple_component
 * picks out, and then rewrites the body. Each function builds its result apart from its
 * destination, which may contain the input.
 */
#include "expand_map.h"

#include "i2string.h"
#include "replace_expr.h"

void tuple_component(const exprt &expr, unsigned i, exprt &dest)
{
  // kept apart first: expr may live inside dest
  const exprt value = expr;
  dest.clear();

  if(value.id() == "tuple")
  {
    if(value.operands().size() <= i)
      throw "tuple has not enough components";
    dest = value.operands()[i];
  }
  else
  {
    dest = exprt("member");
    dest.set("component", i2string(i));
    dest.copy_to_operands(value);
  }
}

void expand_map(exprt &expr)
{
  // read through a constant view, so that nothing is unshared before
  // the checks have passed
  const exprt &map = expr;

  if(map.id() != "map")
    throw "expected mapping";

  if(map.operands().size() != 2)
    throw "mapping takes two operands";

  const exprt &lambda = map.op0();
  const exprt &argument = map.op1();

  if(lambda.id() != "lambda")
    throw "expected lambda expression as first operand";

  if(lambda.operands().size() != 2)
    throw "lambda takes two operands";

  const exprt &parameter = lambda.op0();

  // emplace never overwrites, so of two equal parameters the first wins
  replace_mapt substitution;

  // Applied to the tuple (3, 4), parameters (x, y) give x to 3 and y to 4. An argument a that is
  // no tuple gives x to member 0 of a and y to member 1.
  if(parameter.id() == "tuple")
  {
    const exprt::operandst &parameters = parameter.operands();
    for(unsigned i = 0; i < parameters.size(); i++)
    {
      exprt component;
      tuple_component(argument, i, component);
      substitution.emplace(parameters[i], component);
    }
  }
  else
    substitution.emplace(parameter, argument);

  // Taking out the body is the first write to expr, so a throw from the checks above leaves it
  // whole.
  exprt body;
  body.swap(expr.op0().op1());
  replace_expr(substitution, body);
  expr.swap(body);
}

void mapping_to_lambda(const typet &type, exprt &dest)
{
  if(type.id() != "mapping")
    throw "expected mapping type";

  if(type.subtypes().size() != 2)
    throw "mapping type expected to have two subtypes";

  // copied first: type may live inside dest
  const typet mapping = type;
  const typet &domain = mapping.subtypes()[0];
  const typet &range = mapping.subtypes()[1];

  exprt lambda("lambda", mapping);
  exprt::operandst &operands = lambda.operands();
  operands.resize(2);

  operands[1].type() = range;

  exprt &parameter = operands[0];
  parameter.type() = domain;

  if(domain.id() == "tuple")
  {
    // One quant_symbol per subtype, in the same order, so that position i here matches component i
    // in tuple_component. Only their types are set, no identifiers.
    parameter.id("tuple");
    for(const typet &component_type : domain.subtypes())
      parameter.copy_to_operands(exprt("quant_symbol", component_type));
  }
  else
    parameter.id("quant_symbol");

  dest.swap(lambda);
}
