/*
 * Puts the editor's template operations on top of the map handler, which holds the templates
 * themselves. Most changes follow one order: check the indices, change the map, renew the
 * assignment selection, then signal. Listeners therefore find a selection that already fits the
 * new state. Requests with an index out of range are dropped without a signal. Separate from this,
 * `emitMappingWasEdited` tells whether there is work not yet saved to a file.
 */
#include "vx/mapwright/Model.h"

#include "vx/hwl2/MapHandler.h"
#include "vx/mapwright/FileTypes.h"

#include <algorithm>

namespace VX
{

Model::Model(HWL2::ProductDB::eProductType productType) : IModel(this, productType)
{
    setNumberOfDeviceSections(1);
}

Model::~Model() = default;

// --- life ---

bool Model::init()
{
    return false;
}

void Model::deInit()
{
    HWL2::MapHandler* map = getMap();
    // Saving comes before the disconnect, and only for an enabled device whose map has something
    // to save.
    if (isDeviceEnabled() && map->needsMapSaving())
        map->saveDefaultConfiguration();
    disconnectFromDevice(true);
    clearSpecialActions();
}

// --- device sections ---

unsigned Model::getNumberOfDeviceSections() const
{
    return getMap()->getNumDeviceSections();
}

unsigned Model::getCurrentDeviceSection() const
{
    return getMap()->getCurrentDeviceSection();
}

void Model::selectDeviceSection(unsigned section)
{
    if (section >= getNumberOfDeviceSections())
        return;
    getMap()->selectDeviceSection(section);
    sigDeviceSectionChanged(section);
}

void Model::setNumberOfDeviceSections(unsigned count)
{
    // Passes the count to the selection storage only; the number that `getNumberOfDeviceSections`
    // reports comes from the map.
    growSelectionSections(count);
}

void Model::onAssignmentsWritten()
{
    emitMappingWasEdited(this, true);
}

// --- templates ---

void Model::templateListChanged()
{
    // The selection is renewed first, since listeners of the signal may read it.
    renewAssignmentSelection();
    sigTemplateListChanged();
}

unsigned long Model::getNumTemplates() const
{
    return getMap()->getNumTemplates();
}

unsigned long Model::getCurrentTemplateIndex() const
{
    return getMap()->getCurrentTemplateIndex();
}

std::string Model::getTemplateName(unsigned long index) const
{
    std::string name;
    getMap()->getTemplateName(index, name);
    return name;
}

std::string Model::getTemplateNameForGUI(unsigned long index) const
{
    const std::string name = getTemplateName(index);
    return name.empty() ? "<unnamed>" : name;
}

void Model::addTemplate(const std::string& name)
{
    getMap()->addTemplate(name, true);
    // `nameFreshPages` works on the current template, so the new one has to be current at this
    // point.
    nameFreshPages();
    templateListChanged();
    sigTemplateChanged(false);
}

void Model::duplicateTemplateSelection(const std::vector<unsigned long>& rows)
{
    const unsigned long count = getNumTemplates();
    const std::vector<unsigned long> sorted = validRows(rows, count);
    if (sorted.empty())
        return;
    // Inserting after the highest row leaves the rows' indices as they are.
    unsigned long at = sorted.back() + 1;
    HWL2::MapHandler* map = getMap();
    // With rows 1 and 3 of five, the copies go to 4 and 5: they stay together behind the highest
    // row and in the order of their originals.
    for (const unsigned long row : sorted)
    {
        const std::string name = getTemplateName(row);
        map->duplicateTemplateAtIndex(row, at, name + " copy", false, false);
        // The copy of a name its original keeps: " copy" first, numbered where that is taken too.
        nameTemplateApart(at++, name);
    }
    templateListChanged();
    sigTemplateChanged(false);
}

void Model::deleteTemplateSelection(const std::vector<unsigned long>& rows)
{
    const unsigned long count = getNumTemplates();
    const std::vector<unsigned long> sorted = validRows(rows, count);
    if (sorted.empty())
        return;
    HWL2::MapHandler* map = getMap();
    // A model always has a template: when every one goes, a fresh one stays behind.
    if (sorted.size() == count)
        map->addTemplate("Template 1", false);
    // From the highest row down, because each deletion moves the later ones up: deleting 1 before
    // 3 would make 3 mean the former row 4.
    for (auto row = sorted.rbegin(); row != sorted.rend(); ++row)
        map->deleteTemplate(*row);
    // The fresh one, now the only and current template.
    if (sorted.size() == count)
        nameFreshPages();
    templateListChanged();
    sigTemplateChanged(false);
}

void Model::moveTemplate(unsigned long from, unsigned long to)
{
    const unsigned long count = getNumTemplates();
    if (from == to || from >= count || to >= count)
        return;
    getMap()->moveTemplate(from, to);
    templateListChanged();
}

void Model::selectTemplate(unsigned long index)
{
    // Selecting the current template again is ignored, so it causes neither a renewed selection
    // nor a signal.
    if (index == getCurrentTemplateIndex() || index >= getNumTemplates())
        return;
    getMap()->selectTemplate(index, false);
    renewAssignmentSelection();
    sigTemplateChanged(false);
}

void Model::selectPreviousTemplate()
{
    getMap()->selectPreviousTemplate(false);
    renewAssignmentSelection();
    sigTemplateChanged(false);
}

void Model::selectNextTemplate()
{
    getMap()->selectNextTemplate(false);
    renewAssignmentSelection();
    sigTemplateChanged(false);
}

void Model::setTemplateName(unsigned long index, const std::string& name)
{
    if (index >= getNumTemplates())
        return;
    getMap()->setTemplateName(index, name);
    sigTemplateChanged(false);
}

// Gives the template a name no other one has, changing nothing if `name` is free. With "Bass" and
// "Bass copy" taken elsewhere, n = 1 yields "Bass copy", still taken, and n = 2 yields "Bass copy
// 2".
void Model::nameTemplateApart(unsigned long index, const std::string& name)
{
    HWL2::MapHandler* map = getMap();
    const unsigned long count = map->getNumTemplates();
    const auto taken = [&](const std::string& candidate)
    {
        for (unsigned long other = 0; other < count; ++other)
        {
            std::string existing;
            // The template's own entry is skipped; otherwise it would clash with the name it
            // already has.
            if (other != index && map->getTemplateName(other, existing) && existing == candidate)
                return true;
        }
        return false;
    };
    std::string unique = name;
    // Among count + 1 numbers at least one is free.
    for (unsigned long n = 1; taken(unique) && n <= count + 1; ++n)
        unique = name + (n == 1 ? " copy" : " copy " + std::to_string(n));
    // Written only when it differs, to spare the map a change that is none.
    if (unique != getTemplateName(index))
        map->setTemplateName(index, unique);
}

// Reads a file into the current template, or into a new one with `asNew`. False means the file was
// not loaded, with the reason left to `error`. `factory` affects nothing but which load counter
// goes up.
bool Model::loadTemplate(const GP::FileName& file, bool asNew, bool factory, std::string* error)
{
    HWL2::MapHandler* map = getMap();
    const unsigned long previous = map->getCurrentTemplateIndex();
    const unsigned long count = map->getNumTemplates();
    if (asNew)
        map->addTemplate(std::string(), true);
    // The count shows whether a template was really added. The roll-back depends on it: with three
    // templates before, the new one is at index 3, and without it that index must not be deleted.
    const bool added = asNew && map->getNumTemplates() == count + 1;
    if (!map->loadIntoCurrentMap(file, error))
    {
        // A file that cannot be read adds no template: the empty one goes again, the template that was
        // current is current again (it takes its own live values back), and nothing is signalled.
        if (added)
        {
            map->selectTemplate(previous, false);
            map->deleteTemplate(count);
        }
        return false;
    }
    // The template takes the file's name: a file opened twice, or imported while another template has
    // its name, gets a name of its own.
    const unsigned long index = map->getCurrentTemplateIndex();
    // Only now, as loading has given the template its name and made the clash visible.
    nameTemplateApart(index, getTemplateName(index));
    if (asNew)
        templateListChanged();
    else
        renewAssignmentSelection();
    sigTemplateChanged(false);
    // Slot 0 counts the user's files, slot 1 the factory templates.
    ++m_aLoadedTemplates[factory ? 1 : 0];
    emitMappingWasEdited(this, true);
    return true;
}

bool Model::saveTemplateAtIndexAs(unsigned long index, const GP::FileName& file)
{
    if (!getMap()->saveMapAtIndexAs(index, file))
        return false;
    // The mapping counts as unedited only after the file was written; a failed save leaves the
    // edited state alone.
    emitMappingWasEdited(this, false);
    return true;
}

bool Model::loadTemplateFromXml(const pugi::xml_node& node, unsigned index)
{
    return getMap()->readTemplate(node, index);
}

void Model::saveTemplateToXml(pugi::xml_node& node, unsigned index)
{
    getMap()->writeTemplate(node, index);
    emitMappingWasEdited(this, true);
}

GP::FileTypeHandle Model::getTemplateFileType() const
{
    return FileTypes::getFileTypeForProduct(getProductType());
}

// --- template properties ---

bool Model::queryTemplatePropertySupport(std::uint32_t code, bool lock) const
{
    return getMap()->queryTemplatePropertySupport(code, lock);
}

unsigned Model::getTemplateIntegerProperty(std::uint32_t code, unsigned flags) const
{
    return getMap()->getTemplateIntegerProperty(code, flags);
}

void Model::setTemplateIntegerProperty(std::uint32_t code, unsigned value, unsigned flags)
{
    // The lock flag is added to whatever the caller passes, so callers need not set it.
    getMap()->setTemplateIntegerProperty(code, value, flags | HWL2::MapProperty::kFlagLock);
    emitMappingWasEdited(this, true);
}

} // namespace VX
