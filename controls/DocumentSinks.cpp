/*
 * Keeps one pointer for each kind of sink, null until set; setting replaces the last one, null
 * withdraws it.
 */
#include "controls/DocumentSinks.h"

namespace {
IDocumentSink* editorSink = nullptr;
IPrintSink* printSink = nullptr;
}  // namespace

void SetEditorDocumentSink(IDocumentSink* sink) { editorSink = sink; }
IDocumentSink* GetEditorDocumentSink() { return editorSink; }

void SetPrintPageSink(IPrintSink* sink) { printSink = sink; }
IPrintSink* GetPrintPageSink() { return printSink; }
