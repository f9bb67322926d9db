/*
 * Turns an IHDRData into an XML text and back, and keeps the text last saved or successfully
 * loaded in text_. LoadStored, LoadText and LoadFile check their input and meet in load, which
 * takes a backup, lets read fill the data and rolls back when read fails after its first change.
 * Save builds the tree part by part and leaves the result in text_, where GetText, GetLength and
 * SaveFile pick it up. Line ends are converted only on the way from and to a file.
 */
#include "radiel/data/HDRDataSerializer.h"

#include "platform/Paths.h"
#include "radiel/Environment.h"
#include "radiel/IHDRData.h"
#include "radiel/ObserverImage.h"
#include "radiel/core/GuiLoader.h"
#include "radiel/core/Textures.h"
#include "radiel/data/OptionValues.h"
#include "radiel/data/Xml.h"
#include "radiel/qvl/Runtime.h"

#include <filesystem>
#include <new>

namespace {

pug::xml_node appendElement(pug::xml_node parent, const char* name)
{
    pug::xml_node e = parent.append_child(pug::node_element);
    e.set_name(name);
    return e;
}

// Lines on disk end with CR LF; the stored text uses line feeds.
std::string toDisk(const std::string& text)
{
    // The extra sixteenth is a guess at the room for the added carriage returns; with shorter
    // lines the string simply grows.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string fromDisk(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // Only a CR directly before an LF is dropped; a lone CR stays, even as the last byte.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            out += bytes[i];
    return out;
}

}  // namespace

int32_t HDRDataSerializer::Save(IHDRData* data)
{
    // text_ is assigned in the last step, so a refused call leaves the earlier text in place.
    if (!data)
        return kHDRDataFail;
    pug::xml_parser doc;
    doc.create();
    pug::xml_node decl = doc.document().append_child(pug::node_pi);
    decl.set_name("xml");
    decl.attribute("version").set_value("1.0");
    decl.attribute("encoding").set_value("UTF-8");
    pug::xml_node root = appendElement(doc.document(), "LumetData");
    root.attribute("version").set_value(std::to_string(kVersion));
    // The element is written even when the data has no such object, since read refuses a document
    // without Environment, Observer or ExData.
    pug::xml_node env = appendElement(root, "Environment");
    if (IEnvironment* e = data->GetEnvironment())
        e->SaveToXml(env);
    pug::xml_node observer = appendElement(root, "Observer");
    if (IObserverImage* o = data->GetObserverImage())
        o->SaveToXml(observer);
    pug::xml_node show = appendElement(root, "ShowObserver");
    show.append_child(pug::node_pcdata).set_value(std::to_string(int(data->GetFlag())));
    pug::xml_node ex = appendElement(root, "ExData");
    if (IHDRExData* x = data->GetHDRExData())
        x->SaveToXml(ex);
    text_ = pug::to_string(doc.document());
    return 0;
}

bool HDRDataSerializer::read(IHDRData* data, const std::string& text, bool& touched)
{
    pug::xml_parser doc;
    if (!doc.parse(text))
        return false;
    // The parser reports no syntax errors, so a foreign or damaged text shows up here, as a
    // missing element.
    const pug::xml_node root = doc.document().first_element_by_name("LumetData");
    if (root.empty())
        return false;
    pug::xml_node versioned = root;  // attribute() is not const; the document is ours
    // A missing version attribute has an empty value, which LeadingInt turns into 0, and the
    // document is refused. There is no upper limit: a version above kVersion is read too.
    const int version = radiel::LeadingInt(versioned.attribute("version").value());
    if (version <= 0) {
        radiel::ShowMessageBox("Error", "The version of data file is not supported");
        return false;
    }
    const pug::xml_node envNode = root.first_element_by_name("Environment");
    const pug::xml_node observerNode = root.first_element_by_name("Observer");
    const pug::xml_node exNode = root.first_element_by_name("ExData");
    IHDRExData* ex = data->GetHDRExData();
    if (envNode.empty() || observerNode.empty() || exNode.empty() || !ex)
        return false;
    // The new environment is read whole before the data sees it.
    qvl::SmartPtr<EnvironmentImpl> env(new (std::nothrow) EnvironmentImpl(0));
    if (!env)
        return false;
    env->LoadFromXml(envNode, version);

    // Set before the first change, not after it: if SetEnvironment or a later step throws, load
    // must know that a restore is due.
    touched = true;
    data->SetEnvironment(env.get());
    IObserverImage* observer = data->GetObserverImage();
    if (observer) {
        observer->LoadFromXml(observerNode, version);
    } else {
        qvl::SmartPtr<CObserverImage> fresh(new (std::nothrow) CObserverImage());
        if (!fresh)
            return false;
        fresh->LoadFromXml(observerNode, version);
        data->SetObserverImage(fresh.get());
        // fresh drops its reference when this block ends, so the use of observer below needs the
        // data to hold one of its own.
        observer = fresh.get();
    }
    observer->SetChanged(true);
    // Unlike the three parts checked above, this element may be missing and then counts as on. An
    // element that is there but empty reads as 0.
    data->SetFlag(radiel::LeadingInt(radiel::ReadChildText(root, "ShowObserver", "1")) != 0 ? 1 : 0);
    ex->LoadFromXml(exNode);
    return true;
}

int32_t HDRDataSerializer::load(IHDRData* data, const std::string& text, bool backup)
{
    if (!data)
        return kHDRDataFail;
    IHDRExData* ex = data->GetHDRExData();
    // Each return below hands a result to AnnounceEvent2, which keeps the two calls paired; a new
    // exit has to do the same. A restore announces a pair of its own inside this one.
    if (ex)
        ex->AnnounceEvent1();
    int32_t fail = kHDRDataFail;
    qvl::SmartPtr<HDRDataSerializer> saved;
    if (backup) {
        saved = new (std::nothrow) HDRDataSerializer();
        // Nothing has changed yet, so the load can still stop here; going on would leave a later
        // failure with no way back.
        if (!saved || saved->Save(data) != 0) {
            if (ex)
                ex->AnnounceEvent2(&fail);
            return kHDRDataFail;
        }
    }
    bool ok = false;
    bool touched = false;
    // Both exceptions end as the same failure as a false from read, so the restore below runs for
    // them too.
    try {
        ok = read(data, text, touched);
    } catch (const qvl::Exception&) {
        ok = false;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (ok) {
        // Kept only on success: after a failed load the serializer still holds its previous text.
        text_ = text;
        int32_t result = 0;
        if (ex)
            ex->AnnounceEvent2(&result);
        return 0;
    }
    // The restore reads the backup without a backup of its own; a document
    // refused before anything changed needs none.
    if (saved && touched)
        saved->load(data, saved->text_, false);
    if (ex)
        ex->AnnounceEvent2(&fail);
    return kHDRDataFail;
}

int32_t HDRDataSerializer::LoadStored(IHDRData* data)
{
    if (text_.empty())
        return kHDRDataFail;
    const std::string text = text_;
    return load(data, text, true);
}

int32_t HDRDataSerializer::LoadText(IHDRData* data, const char* text, int32_t length)
{
    if (!text || length <= 0)
        return kHDRDataFail;
    return load(data, std::string(text, size_t(length)), true);
}

int32_t HDRDataSerializer::GetText(const char** text)
{
    // The pointer leads into text_ itself and is good until the next Save, SaveFile or successful
    // load changes the text.
    if (text)
        *text = text_.empty() ? nullptr : text_.c_str();
    return 0;
}

int32_t HDRDataSerializer::GetLength(int32_t* length)
{
    if (length)
        *length = int32_t(text_.size());
    return 0;
}

int32_t HDRDataSerializer::LoadFile(IHDRData* data, const char* path)
{
    if (!path || !*path)
        return kHDRDataFail;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Tested before the file is read, so an oversized one never gets into memory. Exactly 67108864
    // bytes still pass.
    if (ec || size == 0 || size > kMaxFileBytes)
        return kHDRDataFail;
    const std::optional<std::string> bytes = platform::readFile(path);
    if (!bytes || bytes->empty())
        return kHDRDataFail;
    // Relative paths inside resolve against the file's folder; the working
    // directory is left alone.
    std::string folder = std::filesystem::absolute(std::filesystem::path(path), ec).parent_path().string();
    if (ec)
        folder.clear();
    // base has to live until load has returned, because the paths are resolved while the parts are
    // being read.
    radiel::ScopedTextureBase base(folder);
    return load(data, fromDisk(*bytes), true);
}

int32_t HDRDataSerializer::SaveFile(IHDRData* data, const char* path)
{
    if (!path || !*path)
        return kHDRDataFail;
    Save(data);
    if (text_.empty())
        return 0;
    return platform::writeFileAtomic(path, toDisk(text_)) ? 0 : kHDRDataFail;
}
