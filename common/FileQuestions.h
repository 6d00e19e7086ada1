// The file operations' questions (move to the trash, replace an existing file) asked with message boxes in
// the shared controls' texts ("FileOp.*" of the control text table).
#pragma once

// Registers the English default texts and installs the handler in the file operations. Called once at start.
void InstallFileQuestionHandler();
