/*******************************************************************\
 Promela text of expressions and types, as written into the Promela
 models of the SPIN model-checker interface. The printer is the C
 printer in a derived class: each of its overrides is the place for a
 Promela form, and every nested operand passes through them; so far
 every form is the C one.
\*******************************************************************/
#ifndef ZANDRIC_PROMELA_EXPR2PROMELA_H
#define ZANDRIC_PROMELA_EXPR2PROMELA_H

#include <string>

#include <ansi-c/expr2c_class.h>

class expr2promelat: public expr2ct
{
public:
  explicit expr2promelat(const namespacet &_ns): expr2ct(_ns) { }
  ~expr2promelat() override { }

  std::string convert(const typet &src) override;
  std::string convert(const exprt &src) override;
  std::string convert(const exprt &src, unsigned &precedence) override;
};

// Symbols print under their short names unless two different symbols of
// the expression share one.
std::string expr2promela(const exprt &expr, const namespacet &ns);
std::string type2promela(const typet &type, const namespacet &ns);

#endif
