// The class Bytes: items and their bounds, construction, base64 and charset texts, the type and
// name tags, and saving and loading behind the file-access feature.
#include "quarl_programs.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/loader.h"

#include <fstream>

namespace {

using script_test::check_programs;

TEST(BytesClass, ItemsAreBytesWithinTheBuffer) {
    // An index is a position just when it is an integer. Through #k or 1.0 a read gives undefined
    // and a write is dropped without an error, while an integer outside the buffer raises for
    // reading and writing alike. 300 is 256 + 44, so 44 is stored. A buffer of length 0 has no
    // valid index, not even 0.
    check_programs({
        {"var b = new Bytes(5); [b.length, b[0], b[4]]", "5,0,0"},
        {"var b = new Bytes(5); b[5]", "error: Index out of bounds - Integer(5)"},
        {"var b = new Bytes(5); b[-1]", "error: Index out of bounds - Integer(-1)"},
        {"var b = new Bytes(5); [b[#k], b[1.0]]", "undefined,undefined"},
        // The low 8 bits of the value are stored.
        {"var b = new Bytes(2); b[0] = 300; b[1] = -1; [b[0], b[1]]", "44,255"},
        {"var b = new Bytes(2); b[0] = \"x\"", "error: Wrong type - String(x)"},
        {"var b = new Bytes(2); b[2] = 1", "error: Index out of bounds - Integer(2)"},
        {"var b = new Bytes(2); b[#k] = 1; b[1.0] = 7; [b[0], b[1]]", "0,0"},
        {"var b = new Bytes(0); b[0]", "error: Index out of bounds - Integer(0)"},
    });
}

TEST(BytesClass, Construction) {
    // The length must be an integer already: the string "3" is not converted. 2147483647 is the
    // largest 32-bit integer, so it is no bad value like -1 and fails later, when the memory is
    // asked for.
    check_programs({
        {"var b = new Bytes(); [b.length, typeof b]", "0,Bytes"},
        {"new Bytes(-1)", "error: Bad value - Integer(-1)"},
        {"new Bytes(2147483647)", "error: Insufficient memory"},
        {"new Bytes(\"3\")", "error: Wrong type - String(3), expected instance of integer"},
        {"var b = new Bytes(3); [b.type, b.name]", "undefined,undefined"},
        {"var b = new Bytes(1); [b, b.toLocaleString()]", "Bytes,Bytes"},
        {"var b = new Bytes(1); b.toInteger()", "undefined"},
    });
}

TEST(BytesClass, SizeRoundsTheBytesUpToEight) {
    // Builds its own VM because the sizes are asked from the C++ side, with no script involved.
    auto machine = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    qrl::VM& vm = *machine;
    auto size_of = [&](uint32_t count) {
        qrl::value b = vm.new_bytes_zeroed(count);
        // The size is worked out from the object's address and the upper half of its value, the
        // same two things a caller in the heap would have to supply.
        return qrl::bytes_object_size(qrl::object_of<void>(b), b.high());
    };
    const size_t header = sizeof(qrl::bytes_layout);
    // The data is padded to a multiple of eight: 5 bytes take 8, 8 take 8 and 9 take 16. An empty
    // buffer has no data part at all.
    EXPECT_EQ(size_of(0), header);
    EXPECT_EQ(size_of(5), size_of(8));
    EXPECT_EQ(size_of(8), header + 8);
    EXPECT_EQ(size_of(9), header + 16);
}

TEST(BytesClass, Base64AndCharsetTexts) {
    // Three bytes fill a group of four characters exactly, so "abc" gives YWJj with no line end,
    // while a fourth byte starts a short group, ZA== and a newline. In the 100-byte program i * 7
    // passes 255 from i = 37 on, where 259 is stored as 3, so the values wrap around and cover
    // high bytes too. The text w6k= holds the bytes C3 A9, which are one character in UTF-8;
    // windows-1252 needs the single byte E9 for the same one.
    check_programs({
        {"var b = Bytes.fromBase64(\"YWJj\"); [b.length, b[0], b[1], b[2], b.toString()]",
         "3,97,98,99,YWJj"},
        {"var b = new Bytes(4); b[0] = 97; b[1] = 98; b[2] = 99; b[3] = 100; b.toString()",
         // The foundation's encoder ends a line after a short last group.
         "YWJjZA==\n"},
        {"new Bytes(0).toString()", ""},
        // Characters outside the alphabet are skipped.
        {"Bytes.fromBase64(\"YW\\nJj\").toString(\"utf-8\")", "abc"},
        {"Bytes.fromBase64(\"\").length", "0"},
        {"Bytes.fromBase64(5)", "error: Wrong type - Integer(5)"},
        // 100 bytes: the text breaks into lines, and decodes to the same bytes.
        {"var b = new Bytes(100); for (var i = 0; i < 100; i++) b[i] = i * 7;"
         " var c = Bytes.fromBase64(b.toString()); var same = c.length == 100;"
         " for (var i = 0; i < 100; i++) same = same && c[i] == b[i]; same",
         "true"},
        {"Bytes.fromBase64(\"w6k=\").toString(\"UTF-8\")", "\xc3\xa9"},
        {"var b = new Bytes(1); b[0] = 0xE9; b.toString(\"windows-1252\")", "\xc3\xa9"},
        {"new Bytes(1).toString(\"no-such-charset\")", "error: Unsupported encoding"},
        {"new Bytes(1).toString(\"\")", "error: Unsupported encoding"},
        {"new Bytes(1).toString(1)", "error: Wrong type - Integer(1)"},
    });
}

TEST(BytesClass, TypeAndNameTagsTakeAnyValue) {
    // The tags are plain slots: a number is kept as a name, and setting undefined clears a type.
    // The object takes no other properties, and its length cannot be changed after construction.
    check_programs({
        {"var b = new Bytes(1); b.type = \"image/png\"; b.name = 7; [b.type, b.name]",
         "image/png,7"},
        {"var b = new Bytes(1); b.type = #x; b.type = undefined; b.type", "undefined"},
        {"var b = new Bytes(3); b.length = 1", "error: Attempt to set a read-only property"},
        {"var b = new Bytes(3); b.other = 1", "error: Object Bytes(Bytes) has no property - other"},
    });
}

TEST(BytesClass, SaveAndLoadFiles) {
    // AAEC/w== is the four bytes 0, 1, 2, 255, so the file must hold a zero and a high byte
    // unchanged. The two directions report failure differently: a save into a folder that does not
    // exist answers false, while a load of a missing file raises. A loaded buffer takes the path
    // as its name.
    check_programs({
        {"var b = Bytes.fromBase64(\"AAEC/w==\"); var ok = b.save(\"%TMP%/a.bin\");"
         " var c = Bytes.load(\"%TMP%/a.bin\"); [ok, c.length, c[0], c[3], c.name == "
         "\"%TMP%/a.bin\"]",
         "true,4,0,255,true"},
        // A file:// URL names the path after the scheme.
        {"Bytes.fromBase64(\"YWJj\").save(\"file://%TMP%/b.bin\");"
         " Bytes.load(\"%TMP%/b.bin\").toString(\"utf-8\")",
         "abc"},
        // Saving replaces what the file held.
        {"Bytes.fromBase64(\"YWJjZGVm\").save(\"%TMP%/c.bin\"); new Bytes(1).save(\"%TMP%/c.bin\");"
         " Bytes.load(\"%TMP%/c.bin\").length",
         "1"},
        {"new Bytes(0).save(\"%TMP%/empty.bin\") && Bytes.load(\"%TMP%/empty.bin\").length", "0"},
        {"new Bytes(1).save(\"%TMP%/no/such/folder/x.bin\")", "false"},
        {"Bytes.load(\"\")", "null"},
        {"Bytes.load(\"%TMP%/missing.bin\")", "error: File not found - "},
        {"Bytes.load(3)", "error: Wrong type - Integer(3)"},
        {"new Bytes(1).save()", "error: Wrong number of arguments"},
    });
}

// Without file access both raise before reading an argument.
TEST(BytesClass, FilesNeedTheFileAccessFeature) {
    // The calls without arguments show the order of the checks: with the feature present, save()
    // raises the wrong number of arguments, but here the missing feature must be reported first.
    const char* programs[] = {
        "Bytes.load()",
        "Bytes.load(\"/etc/hostname\")",
        "new Bytes(1).save()",
        "new Bytes(1).save(\"/tmp/never-written.bin\")",
    };
    for (const char* source : programs) {
        // Has every feature but file access, and is made anew for each program.
        auto vm =
            std::make_unique<qrl::VM>(qrl::feature_all & ~qrl::feature_file_io, 0x800000, 0x800000);
        script_test::quarl_result r = script_test::quarl_eval_in(*vm, source);
        EXPECT_EQ(r.error_code, 29) << source;
        EXPECT_EQ(r.text, "operation FILE IO is not available") << source;
    }
    // The error alone would not show that nothing was created before it was raised, so the disk is
    // checked too.
    std::ifstream never("/tmp/never-written.bin");
    EXPECT_FALSE(never.good());
}

// A loader that serves every URL from memory, as a view's loader does.
class memory_loader : public qrl::loader {
public:
    // The name is passed on unchanged, so open sees exactly the text the script gave.
    tool::ustring resolve(qrl::VM&, const tool::ustring&, const tool::ustring& name) override {
        return name;
    }
    // Notes the URL and the mode for the test to look at. A null stream means that there is no
    // such resource, which the script sees as the "File not found" error.
    qrl::stream* open(qrl::VM&, const tool::ustring& url, bool as_text) override {
        opened = tool::to_utf8(url).c_str();
        opened_as_text = as_text;
        if (opened == "missing") return nullptr;
        tool::array<uint8_t> bytes;
        // 250 is above 127, so a loader path that treated the data as text or as signed characters
        // would change it.
        for (uint8_t b : {uint8_t(1), uint8_t(2), uint8_t(250)})
            bytes.push(b);
        return new qrl::binary_i_stream(bytes, url, true);
    }
    std::string opened;
    // Starts as true so that the false expected by the test can come just from a call to open.
    bool opened_as_text = true;
};

TEST(BytesClass, LoadReadsThroughTheVmsLoader) {
    auto machine = std::make_unique<qrl::VM>(qrl::feature_all, 0x800000, 0x800000);
    memory_loader files;
    // The VM holds a plain pointer to the loader, set before any program runs.
    machine->script_loader = &files;
    script_test::quarl_result r = script_test::quarl_eval_in(
        *machine, "var b = Bytes.load(\"res:x\"); [b.length, b[2], b.name]");
    EXPECT_EQ(r.text, "3,250,res:x");
    EXPECT_EQ(files.opened, "res:x");
    EXPECT_FALSE(files.opened_as_text);
    r = script_test::quarl_eval_in(*machine, "Bytes.load(\"missing\")");
    EXPECT_EQ(r.error_code, 18);
    EXPECT_EQ(r.text, "File not found - missing");
    // The loader is declared after the VM and so is destroyed before it; without this line the VM
    // would be torn down with a pointer to an object that is gone.
    machine->script_loader = nullptr;
}

} // namespace
