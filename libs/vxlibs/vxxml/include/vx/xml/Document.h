#pragma once

#include "vx/gp/CharSequence.h"
#include "vx/xml/Node.h"
#include "vx/xml/XercesFwd.h"

namespace VX::GP
{
class FileName;
class Stream;
} // namespace VX::GP

namespace VX::XML
{

/// Owns one DOM document (or none) and writes it as pretty-printed XML, exactly as xerces-c's LS
/// serializer does with "format-pretty-print" on and all other settings at their defaults. Releasing the
/// document frees every element made in it. Not copyable.
class Document
{
public:
    Document() = default;
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    /// Releases the current document and makes a new one without namespace or document type whose root
    /// element is `rootName`. True.
    bool create(const GP::CharSequence<char>& rootName);
    /// Releases the current document, if any.
    void release();
    bool isEmpty() const { return m_pDocument == nullptr; }

    /// Index -1: the root element. Another index: the document node's child there, which must be an
    /// element. False without a document or such an element.
    bool getRoot(Node& out, int index = -1) const;

    /// Writes the text, without header, into the file (created or emptied; a name with a container
    /// sub-path writes that item). False only when it cannot be opened.
    bool write(const GP::FileName& name);
    /// Writes the text into the stream; with `withHeader` it is preceded by the u32 values 0x584D4C20, 1
    /// and the text's byte length in the stream's byte order (a length beyond 32 bits is an
    /// assertion failure). True.
    bool write(GP::Stream& stream, bool withHeader);

private:
    DETAIL::DOMDocument* m_pDocument = nullptr;
};

} // namespace VX::XML
