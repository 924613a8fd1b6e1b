/*******************************************************************\
 The output files of the current abstraction: each is opened (its
 earlier content replaced), announced through the message handler at
 level 6, written by the component that owns its content and closed; a
 file that cannot be opened is reported at level 2 and the run goes on.
 The dot files are rendered to pictures with --png and --pdf.
\*******************************************************************/
#ifndef VELMIRA_VELMIRA_OUTPUT_FILES_H
#define VELMIRA_VELMIRA_OUTPUT_FILES_H

#include <functional>
#include <ostream>
#include <string>

#include "qmessage_handler.h"

class cmdlinet;

namespace velmira
{

class qabstractort;
class gamecheckert;

// The file handling shared by the outputs: "writing " + word, then the
// content, or the level-2 notice; with pictures, --png and --pdf of the
// command line render the file (also when it could not be written).
void write_output_file(qmessage_handlert &handler, const std::string &file_name,
                       const std::string &word, const std::function<void(std::ostream &)> &content,
                       const cmdlinet *pictures);

// the game of the current abstraction, and the games of its lower-bound
// and upper-bound strategies, as dot graphs (rendered with --png, --pdf)
void output_game(gamecheckert &gamechecker, qmessage_handlert &handler,
                 const std::string &file_name);
void output_lb(gamecheckert &gamechecker, qmessage_handlert &handler, const std::string &file_name);
void output_ub(gamecheckert &gamechecker, qmessage_handlert &handler, const std::string &file_name);

// the abstractor's abstract model as a varex model
void output_varex(qabstractort &abstractor, qmessage_handlert &handler,
                  const std::string &file_name);

}

#endif
