#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace VX::UIA::DETAIL
{

/// Type identifiers of the flavors the exchange layer knows by name; any other type is a name of its own.
extern const char* const s_TypeUTF16PlainText; ///< "public.utf16-plain-text"
extern const char* const s_TypeUTF8PlainText;  ///< "public.utf8-plain-text"
extern const char* const s_TypePlainText;      ///< "public.plain-text"
extern const char* const s_TypeFileURL;        ///< "public.file-url"

/// Whether data of `type` can be read as `conformsTo`: every type conforms to itself, both text
/// encodings conform to plain text.
bool typeConformsTo(const std::string& type, const std::string& conformsTo);

/// A board of items, each with typed flavors of bytes: the system clipboard or the private board of a
/// drag. Items are numbered from 1.
class IPasteboard
{
public:
    struct tSyncState
    {
        bool clientIsOwner = false; ///< this program placed the current content
        bool modified = false;      ///< another client changed the board since it was cleared
    };

    virtual ~IPasteboard() = default;

    virtual std::string getName() const = 0;
    /// Empties the board and makes this program its owner.
    virtual bool clear() = 0;
    /// Brings the view of the board up to date.
    virtual tSyncState synchronize() = 0;
    /// Puts one flavor of item `item` (1 to the count + 1).
    virtual bool putItemFlavor(std::size_t item, const std::string& type,
                               const std::vector<unsigned char>& data) = 0;
    virtual bool getItemCount(std::size_t& count) = 0;
    virtual bool copyItemFlavors(std::size_t item, std::vector<std::string>& flavors) = 0;
    virtual bool copyItemFlavorData(std::size_t item, const std::string& flavor,
                                    std::vector<unsigned char>& data) = 0;
};

/// A board in the process's memory: the headless clipboard, and the board of every drag.
class MemoryPasteboard : public IPasteboard
{
public:
    explicit MemoryPasteboard(std::string name);

    std::string getName() const override { return m_strName; }
    bool clear() override;
    tSyncState synchronize() override;
    bool putItemFlavor(std::size_t item, const std::string& type,
                       const std::vector<unsigned char>& data) override;
    bool getItemCount(std::size_t& count) override;
    bool copyItemFlavors(std::size_t item, std::vector<std::string>& flavors) override;
    bool copyItemFlavorData(std::size_t item, const std::string& flavor,
                            std::vector<unsigned char>& data) override;

private:
    struct tFlavor
    {
        std::string type;
        std::vector<unsigned char> data;
    };

    std::string m_strName;
    std::vector<std::vector<tFlavor>> m_vecItems;
};

/// A new private board with a name unique in the process; `findPrivatePasteboard` finds it by that name
/// while someone holds it.
std::shared_ptr<IPasteboard> createPrivatePasteboard();
std::shared_ptr<IPasteboard> findPrivatePasteboard(const std::string& name);

} // namespace VX::UIA::DETAIL
