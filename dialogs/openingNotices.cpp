/*
 * Words the problems met while opening the stores. Most methods build a few lines for notice;
 * cannotOpen hands its problem to the file error report instead. They only show text: the rebuild
 * or the program end that a text announces is left to the caller.
 */
#include <string>

#include "dialogs/dialogs.h"

namespace ms::dialogs {

namespace {

// Code 5 with the text "denied" gives "5 - denied".
std::string codeAndText(const ms::store::FileProblem& p) { return std::to_string(p.code) + " - " + p.text; }

}  // namespace

void OpeningDialogs::creationFailed(const std::string& name, const ms::store::FileProblem& problem) {
  notice({"The creation of " + name, "failed.  The error received was:", codeAndText(problem)});
}

void OpeningDialogs::keysInvalid(const std::string& name) {
  notice({name + " Key file is invalid", "", "Press OK to rebuild keyfile"});
}

void OpeningDialogs::cannotRepair(const std::string& name) {
  notice({name + " The file cannot be repaired", "while another program has it open", "Press OK to end the program"});
}

void OpeningDialogs::otherLayout(const std::string& name, const ms::store::FileProblem& problem) {
  notice({"Error accessing: " + name, "Code: " + std::to_string(problem.code) + " " + problem.text,
          "Press OK to end the program"});
}

void OpeningDialogs::folderInUse() {
  notice({"Another Mailsift is using this folder.", "End that one, or start in another folder.",
          "Press OK to end the program"});
}

// Code, text and file come from the problem passed in, so file operations since then can't change
// what is reported.
void OpeningDialogs::cannotOpen(const std::string& name, const ms::store::FileProblem& problem) {
  showFileError(name + " File could not be opened", problem.code, problem.text, problem.file);
}

}  // namespace ms::dialogs
