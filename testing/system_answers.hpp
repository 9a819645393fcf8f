// Test support: what the system answers to the situations that the tests make, so that one
// test holds the program to its own system's answer: the error numbers (errno on POSIX
// systems, GetLastError on Windows), the words that go with them where the tests know them,
// and the console's line end.
//
//   EXPECT_EQ(run.exitCode, SYSTEM.folderInPlaceError);
#pragma once

struct SystemAnswers {
  int folderInPlaceError;  // a folder opened as a file for writing
  int readOnlyError;       // a read-only file opened for writing
  int missingFolderError;  // a file in a folder that does not exist
  // The system's words for the first two, or nullptr where the tests do not know them: Wine
  // and the versions of Windows word them apart.
  const char* folderInPlaceWords;
  const char* readOnlyWords;
  const char* consoleLineEnd;
  // Whether ProgramStart::unprivileged gives a run that a read-only file binds: on Windows it
  // changes nothing, and Wine run by root writes a read-only file all the same.
  bool unprivilegedRuns;
};

#ifdef _WIN32
inline constexpr SystemAnswers SYSTEM{
    .folderInPlaceError = 5,  // ERROR_ACCESS_DENIED
    .readOnlyError = 5,       // ERROR_ACCESS_DENIED
    .missingFolderError = 3,  // ERROR_PATH_NOT_FOUND
    .folderInPlaceWords = nullptr,
    .readOnlyWords = nullptr,
    .consoleLineEnd = "\r\n",
    .unprivilegedRuns = false,
};
#else
inline constexpr SystemAnswers SYSTEM{
    .folderInPlaceError = 21,  // EISDIR
    .readOnlyError = 13,       // EACCES
    .missingFolderError = 2,   // ENOENT
    .folderInPlaceWords = "Is a directory",
    .readOnlyWords = "Permission denied",
    .consoleLineEnd = "\n",
    .unprivilegedRuns = true,
};
#endif
