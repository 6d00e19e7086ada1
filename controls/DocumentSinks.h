// How pages and tool windows hand pictures and files to the editor and to the print page. Each page publishes
// its sink while its window exists; callers test for null.
#pragma once

#include <string>
#include <vector>

class CImageBuffer;

class IDocumentSink {
public:
    virtual ~IDocumentSink() = default;
    // Makes the editor current and takes the picture, which leaves `image` empty when it was taken.
    virtual bool OpenImage(CImageBuffer* image, const std::string& name) = 0;
    virtual bool OpenFile(const std::string& path) = 0;
    virtual bool HasImage() = 0;
    virtual bool RenderImage(CImageBuffer& out) = 0;
};

class IPrintSink {
public:
    virtual ~IPrintSink() = default;
    virtual bool AddImage(const CImageBuffer& image, const std::string& name) = 0;
    virtual bool AddFiles(const std::vector<std::string>& files) = 0;
};

void SetEditorDocumentSink(IDocumentSink* sink);
IDocumentSink* GetEditorDocumentSink();

void SetPrintPageSink(IPrintSink* sink);
IPrintSink* GetPrintPageSink();
