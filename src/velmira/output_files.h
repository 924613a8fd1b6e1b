/*******************************************************************\
 The output files of the current abstraction: each is opened,
 announced through the message handler at level 6, written by the
 component that owns its content and closed. A file that cannot be
 opened, or whose content cannot be made (a game too large to list),
 is reported on standard error and at level 2, the earlier file kept,
 and the run goes on to fail at its end (each function is true then).
 The content replaces the earlier file only when all of it was written;
 a write that fails ends the run with "failed to write " and the file
 name, the earlier file kept. The dot files that were written are
 rendered to pictures with --png and --pdf; a picture that dot does not
 make is reported the same way (the earlier picture kept) and fails the
 run at its end.
\*******************************************************************/
#ifndef VELMIRA_VELMIRA_OUTPUT_FILES_H
#define VELMIRA_VELMIRA_OUTPUT_FILES_H

#include <functional>
#include <ostream>
#include <string>

#include <velmira/base/qmessage_handler.h>

namespace velmira
{

struct velmira_optionst;

class qabstractort;
class gamecheckert;
class qrefinert;
class velmirat;

// The file handling shared by the outputs: "writing " + word, then the
// content (which is true when it cannot be made), or the notice of the
// failure (through the driver's failed_output when given, else at level 2
// and on standard error). A stream that fails while the content is
// written fails the write (std::runtime_error "failed to write " + file
// name). With pictures, the options --png and --pdf render the
// file once it is written; a picture not made is a failure as well.
bool write_output_file(qmessage_handlert &handler, const std::string &file_name,
                       const std::string &word, const std::function<bool(std::ostream &)> &content,
                       const velmira_optionst *pictures, velmirat *driver = nullptr);

// the game of the current abstraction, and the games of its lower-bound
// and upper-bound strategies, as dot graphs (rendered with --png, --pdf)
bool output_game(gamecheckert &gamechecker, qmessage_handlert &handler,
                 const std::string &file_name);
bool output_lb(gamecheckert &gamechecker, qmessage_handlert &handler, const std::string &file_name);
bool output_ub(gamecheckert &gamechecker, qmessage_handlert &handler, const std::string &file_name);

// the abstractor's abstract model as a varex model
bool output_varex(qabstractort &abstractor, qmessage_handlert &handler,
                  const std::string &file_name);

// the same as output_varex, called from nowhere; the game checker and the
// refiner are not read
bool output_cfg(qabstractort &abstractor, gamecheckert &gamechecker, qrefinert &refiner,
                qmessage_handlert &handler, const std::string &file_name);

}

#endif
