/*
 * Owns one xerces-c DOM tree and turns it into text. `create` builds the tree with its root
 * element, `getRoot` points a `Node` into it, and callers fill the tree through that handle.
 * `write` serializes into memory first, so that the byte length can go ahead of the text in the
 * stream. The DOM implementations come from the xerces-c registry, so the XML platform must be
 * running before `create` or `write` is called.
 */
#include "vx/xml/Document.h"

#include "XmlText.h"
#include "vx/gp/Assertion.h"
#include "vx/gp/FileStream.h"
#include "vx/gp/Stream.h"
#include "vx/gp/Strings.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdint>
#include <memory>

namespace VX::XML
{

namespace xc = XERCES_CPP_NAMESPACE;

namespace
{

const XMLCh s_strCore[] = {u'C', u'o', u'r', u'e', 0};
const XMLCh s_strLS[] = {u'L', u'S', 0};

/// Releases a DOM object made by a factory of the implementation (serializer, output) on scope exit.
template <typename T>
struct Releaser
{
    // xerces-c objects come from its memory manager and go back through `release`; a plain delete
    // would bypass it.
    void operator()(T* object) const { object->release(); }
};
template <typename T>
using tReleased = std::unique_ptr<T, Releaser<T>>;

constexpr std::uint32_t s_nHeaderMagic = 0x584D4C20; // "XML " read as a big-endian code
constexpr std::uint32_t s_nHeaderVersion = 1;

} // namespace

Document::~Document()
{
    release();
}

// Frees the tree with all its nodes, so a `Node` still pointing into it dangles afterwards. The
// null pointer left behind makes a second call harmless, and `getRoot` and `write` test for it.
void Document::release()
{
    if (m_pDocument != nullptr)
    {
        m_pDocument->release();
        m_pDocument = nullptr;
    }
}

bool Document::create(const GP::CharSequence<char>& rootName)
{
    release();
    // The root name is taken by its length; the copy then ends at its first NUL like every other name.
    const GP::StringASCII name(rootName);
    xc::DOMImplementation* implementation = xc::DOMImplementationRegistry::getDOMImplementation(s_strCore);
    m_pDocument = implementation->createDocument(nullptr, DETAIL::toXMLCh(name.str().c_str()).data(), nullptr,
                                                 xc::XMLPlatformUtils::fgMemoryManager);
    return true;
}

bool Document::getRoot(Node& out, int index) const
{
    if (m_pDocument == nullptr)
        return false;
    if (index == -1)
    {
        xc::DOMElement* root = m_pDocument->getDocumentElement();
        if (root == nullptr)
            return false;
        out.setElement(root);
        return true;
    }
    if (index < 0)
        return false;
    // The index counts all child nodes of the document, not just elements, and `item` answers null
    // past the end. With the root as only child, 0 finds it and 1 gives false.
    xc::DOMNode* child = m_pDocument->getChildNodes()->item(static_cast<XMLSize_t>(index));
    if (child == nullptr || child->getNodeType() != xc::DOMNode::ELEMENT_NODE)
        return false;
    out.setElement(static_cast<xc::DOMElement*>(child));
    return true;
}

bool Document::write(const GP::FileName& name)
{
    GP::FileStream stream;
    if (!stream.open(name, GP::IStorage::eAccessWrite, GP::IStorage::eLockNone))
        return false;
    write(stream, false);
    stream.close();
    return true;
}

bool Document::write(GP::Stream& stream, bool withHeader)
{
    xc::DOMImplementation* implementation = xc::DOMImplementationRegistry::getDOMImplementation(s_strLS);
    tReleased<xc::DOMLSSerializer> serializer(
        static_cast<xc::DOMImplementationLS*>(implementation)
            ->createLSSerializer(xc::XMLPlatformUtils::fgMemoryManager));
    serializer->getDomConfig()->setParameter(xc::XMLUni::fgDOMWRTFormatPrettyPrint, true);

    tReleased<xc::DOMLSOutput> output(
        static_cast<xc::DOMImplementationLS*>(implementation)->createLSOutput());
    auto target = std::make_unique<xc::MemBufFormatTarget>(1023);
    // The output only borrows the target, which must therefore live until the serializer has
    // written.
    output->setByteStream(target.get());
    // Without a tree the target stays empty: the text has length 0, and a requested header still
    // goes out.
    if (m_pDocument != nullptr)
        serializer->write(m_pDocument, output.get());

    const XMLSize_t length = target->getLen();
    if (withHeader)
    {
        stream.writeU32(s_nHeaderMagic);
        stream.writeU32(s_nHeaderVersion);
        // The header's length field has 32 bits; the cast below would cut a longer length.
        if (static_cast<std::uint64_t>(length) > 0xFFFFFFFFu)
            GP::Assertion::DoFail("libs/vxlibs/vxxml/src/VXXML", 895, nullptr);
        stream.writeU32(static_cast<std::uint32_t>(length));
    }
    stream.writeRaw(target->getRawBuffer(), length);
    return true;
}

} // namespace VX::XML
