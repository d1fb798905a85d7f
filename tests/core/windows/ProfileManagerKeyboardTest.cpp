// The profile window from the keyboard.

#include "ProfileManagerFixture.h"
#include "support/RecordingCanvas.h"

namespace zentrik {
namespace {

using namespace testing;
using Model = ProfileManagerModel;

class ProfileManagerKeyboardTest : public ProfileManagerFixture {
  protected:
    void FocusOn(int id) {
        for (std::size_t i = 0; i <= model.Areas().size(); ++i) {
            if (model.FocusedArea() == id) {
                return;
            }
            model.KeyPress(NavKey::Tab);
        }
        FAIL() << "Tab never reaches area " << id;
    }
};

// Close, the list, New and Delete in reading order, each drawn one where its click lands; Tab
// wraps and Shift+Tab walks back; Space does what a click does and leaves the list its keys.
TEST_F(ProfileManagerKeyboardTest, TabWalksTheAreasAndSpaceClicksThem) {
    OpenWith({u"Work", u"Play"});
    Select(u"Play");
    const auto areas = model.Areas();
    std::vector<int> ids;
    for (const auto& area : areas) {
        ids.push_back(area.id);
        EXPECT_FALSE(area.name.empty());
        if (area.id == Model::AreaProfileList) {
            EXPECT_TRUE(Model::OverList(area.CentreX(), area.CentreY()));
            EXPECT_EQ(area.valueText, u"Play");
        } else {
            EXPECT_EQ(model.HitTest(area.CentreX(), area.CentreY()), area.id);
        }
    }
    EXPECT_EQ(ids, (std::vector<int>{Model::AreaClose, Model::AreaProfileList, Model::AreaNew,
                                     Model::AreaDelete}));
    model.KeyPress(NavKey::BackTab);
    EXPECT_EQ(model.FocusedArea(), Model::AreaDelete);
    for (const int id : ids) {
        model.KeyPress(NavKey::Tab);
        EXPECT_EQ(model.FocusedArea(), id);
    }
    model.KeyPress(NavKey::BackTab);
    EXPECT_EQ(model.FocusedArea(), Model::AreaNew);

    EXPECT_TRUE(model.KeyPress(NavKey::Space));
    EXPECT_EQ(host.rows.size(), 3u);  // New made Profile_1
    FocusOn(Model::AreaProfileList);
    EXPECT_FALSE(model.KeyPress(NavKey::Space));
    EXPECT_FALSE(model.KeyPress(NavKey::Down));
    FocusOn(Model::AreaClose);
    model.KeyPress(NavKey::Space);
    EXPECT_EQ(host.closed, ProfileManagerClose::Ok);
}

TEST_F(ProfileManagerKeyboardTest, TheFocusRingIsDrawnLastAroundTheFocusedArea) {
    OpenWith({u"Work"});
    RecordingCanvas before;
    model.Paint(before);
    EXPECT_EQ(before.IndexOf("fill 12,574 "), -1);
    FocusOn(Model::AreaNew);
    RecordingCanvas canvas;
    model.Paint(canvas);
    // New reacts on 14..79 x 576..624: the ring's top edge, two pixels outside.
    EXPECT_EQ(canvas.calls.size() - 4, static_cast<std::size_t>(canvas.IndexOf("fill 12,574 ")));
    EXPECT_EQ(canvas.Starting("fill 12,574 "),
              std::vector<std::string>{"fill 12,574 82,576 #0/255/255"});
}

}  // namespace
}  // namespace zentrik
