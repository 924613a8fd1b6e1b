/*******************************************************************\
 A namespace paired with one owned language object.
\*******************************************************************/
#ifndef ZANDRIC_LANGAPI_LANGUAGES_H
#define ZANDRIC_LANGAPI_LANGUAGES_H

#include "language.h"

/* Keeps a namespace by reference and deletes its language in the destructor, so the namespace must
   outlive the object and the language must come from new. */
class languagest
{
public:
  languagest(const namespacet &_ns, languaget *_language): ns(_ns), language(_language) { }

  /* A copy would delete the same language twice. */
  languagest(const languagest &) = delete;
  languagest &operator=(const languagest &) = delete;

  virtual ~languagest() { delete language; }

protected:
  const namespacet &ns;
  languaget *language;
};

#endif
