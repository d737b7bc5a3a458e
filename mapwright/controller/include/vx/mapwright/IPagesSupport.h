#pragma once

#include <boost/signals2/signal.hpp>

#include <string>

namespace VX
{

namespace HWL2
{
class MapHandler;
}

/// The page sets of a model as the page panels and menus see them. The defaults describe one page set
/// of ordinary pages; models with pad pages ("groups") or other sets override them.
class IPagesSupport
{
public:
    enum eSetType : unsigned
    {
        eSetPages = 0,
        eSetGroups = 1,
    };

    /// Page count of a set without bound.
    static constexpr unsigned kUnlimitedPageCount = 0xFFFFFFFFu;

    virtual ~IPagesSupport();

    virtual const HWL2::MapHandler* getMap() const = 0;

    /// True for set 0 only.
    virtual bool arePagesOfTypeSupported(eSetType set) const;
    /// True for set 0 only.
    virtual bool getPagesOfTypeEnabled(eSetType set) const;
    /// Nothing by default.
    virtual void setPagesOfTypeEnabled(eSetType set, bool enabled);
    virtual unsigned getNumberOfPageSets() const { return 1; }
    /// 2 for set 0 of a template with shift pages ('MpSm'), otherwise no bound.
    virtual unsigned getMaximumPageCount(eSetType set) const;
    /// False when the template has shift pages ('MpSm').
    virtual bool isPageCountEditable(eSetType set) const;
    /// True for the sets after the first.
    virtual bool isPageEnabledStateEditable(eSetType set) const { return set > eSetPages; }
    virtual std::string getDefaultPageClassName(eSetType set) const;
    /// "<class name> <position + 1>".
    virtual std::string getDefaultPageName(eSetType set, unsigned position) const;
    virtual bool isMidiPortSettingEditable() const { return false; }

    /// The selected page of a set changed.
    boost::signals2::signal<void(unsigned)> sigPageChanged;
    /// Pages of a set were added, deleted or pasted.
    boost::signals2::signal<void(unsigned, bool)> sigPageListChanged;
    boost::signals2::signal<void(unsigned, bool)> sigPagesChanged;
    /// A set was switched on or off.
    boost::signals2::signal<void(unsigned, bool)> sigPagesEnabled;

private:
    bool hasShiftPages() const;
};

} // namespace VX
