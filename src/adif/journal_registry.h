// The journals runs keep, found by the log's file and not only by its name: a run through a name
// made after the run that left a journal (a hard link) finds it and applies it.
#pragma once

#include <sys/stat.h>

#include <string>

namespace torven::adif {

/// The journal of the log at logPath for this run: the one beside its name (JournalPathOf) when
/// there is one there, else one an earlier run kept for the same file while that file is still
/// the log the run named, else the one beside the name, to be made.
std::string EarlierJournalOf(const std::string& logPath);

/// Notes journal as the journal of the file of log, reached as logName: a run on any other name
/// of that file finds it. Kept across reboots; 0 or an errno value.
int RegisterJournal(const struct stat& log, const std::string& logName, const std::string& journal);

/// Forgets every note whose journal is gone: a run killed after it removed its journal, or a
/// journal removed by hand.
void ForgetGoneJournals();

/// "the journal of this log cannot be noted in FOLDER: CAUSE; a run through another name of the
/// log will not find it" for the errno value err of RegisterJournal.
std::string RegistryProblemText(int err);

}  // namespace torven::adif
