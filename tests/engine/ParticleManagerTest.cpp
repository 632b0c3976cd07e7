/*
 * Follows particle systems from loading to their end. Definitions come from an archive or are
 * added directly, Spawn starts a system by name and returns a handle, and Update advances the
 * systems and drops the finished ones. Handles are the tests' way to see this, since they turn
 * empty once their system is gone, while slots in the manager may be filled by another system.
 */
#include <gtest/gtest.h>

#include "ArchiveWriter.h"
#include "Harness.h"
#include "ParticleRecord.h"
#include "XParticles.h"

namespace {

// Lives far longer than any test runs and emits nothing, so only a call to Stop can end it.
TParticleDefinition lasting() {
    TParticleDefinition d;
    d.SystemLife = 1000;
    return d;
}

// Emits nothing and ends after Life seconds.
TParticleDefinition ending(float Life) {
    TParticleDefinition d;
    d.SystemLife = Life;
    return d;
}

}  // namespace

TEST(ParticleManager, LoadsPssRecordsByExactExtension) {
    TempDir dir;
    ParticleRecordSource r;
    r.Emission = 42;
    ArchiveWriter w;
    w.Add("GoldExp.pss", kArchiveParticle, WriteParticleRecord(r));
    w.Add("Loud.PSS", kArchiveParticle, WriteParticleRecord(r));
    w.Add("fx.pss/readme", kArchiveParticle, WriteParticleRecord(r));
    // Four bytes hold just the first field, FrameStart, with the low byte first.
    w.Add("Short.pss", kArchiveParticle, std::vector<uint8_t>{7, 0, 0, 0});
    w.Add("Picture", kArchiveImage, std::vector<uint8_t>(10, 1));
    ASSERT_TRUE(w.Save(dir.File("a.zqk")));

    TGfxDb db(dir.File("a.zqk"));
    TXParticleManager m;
    // Two of the five entries count: the extension must be lower case and at the end of the name,
    // and the entry must be a particle record.
    EXPECT_EQ(m.LoadAll(db), 2);
    ASSERT_EQ(m.DefinitionNames, (std::vector<std::string>{"goldexp.pss", "short.pss"}));
    EXPECT_EQ(m.Definitions[0].Emission, 42);
    EXPECT_EQ(m.Definitions[1].FrameStart, 7);  // zero-filled beyond the bytes read
    EXPECT_EQ(m.Definitions[1].PhaseFraction, 0.0f);
    // Names are stored in lower case and lookups ignore case, so this finds the entry although the
    // extension test above is strict.
    EXPECT_EQ(m.IndexOf("GOLDEXP.PSS"), 0);
    EXPECT_EQ(m.IndexOf("Loud.PSS"), -1);

    // A key that cannot be read still becomes an all-zero definition.
    EXPECT_EQ(m.LoadDefinition(db, "Missing.pss"), 2);
    EXPECT_EQ(m.Definitions[2].SystemLife, 0.0f);
}

TEST(ParticleManager, NamesAreCutTo255Characters) {
    TXParticleManager m;
    const std::string longName(300, 'A');
    m.AddDefinition(lasting(), longName);
    EXPECT_EQ(m.DefinitionNames[0], std::string(255, 'a'));
    // Only the stored name is cut, not the one searched for, so 300 letters no longer match.
    EXPECT_EQ(m.IndexOf(longName), -1);
    EXPECT_EQ(m.IndexOf(longName.substr(0, 255)), 0);
    EXPECT_FALSE(m.Spawn("other", {0, 0}));
}

TEST(ParticleManager, SpawnPlacesAndFiresTheSystem) {
    TXParticleManager m;
    TGfxImages images;
    m.Image = images.Add();
    m.AddDefinition(lasting(), "Trail.pss");
    TParticleHandle h = m.Spawn("trail.PSS", {30, 40});
    TXParticleSystem* s = h.Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(m.Items(m.Count() - 1), s);
    EXPECT_EQ(m.Items(m.Count()), nullptr);
    EXPECT_EQ(s->X, 30);
    EXPECT_EQ(s->PrevX, 30);  // placed before firing: no trail along the way
    EXPECT_TRUE(s->Emitting());
    EXPECT_EQ(s->Image, m.Image);
    EXPECT_EQ(s->Capacity(), 5000);
}

TEST(ParticleManager, HoldsAtMostOneHundredSystems) {
    TXParticleManager m;
    m.AddDefinition(lasting(), "long");
    std::vector<TParticleHandle> handles;
    for (int i = 0; i < 100; ++i) handles.push_back(m.Spawn("long", {0, 0}));
    EXPECT_EQ(m.Count(), 100);
    EXPECT_FALSE(m.Spawn("long", {0, 0}));
    EXPECT_EQ(m.Count(), 100);
    // Stop does not free the slot by itself; the system goes in the next Update, and only then is
    // there room for another.
    handles[37].Get()->Stop(false);
    m.Update(0.01f);
    EXPECT_EQ(m.Count(), 99);
    EXPECT_FALSE(handles[37]);
    EXPECT_TRUE(m.Spawn("long", {0, 0}));
}

TEST(ParticleManager, DroppingMovesTheLastSlotInAndUpdatesEveryoneOnce) {
    TXParticleManager m;
    m.AddDefinition(lasting(), "long");
    m.AddDefinition(ending(0.005f), "short");
    std::vector<TParticleHandle> h;
    // Slot 2 holds the system that ends during the update. The last one, h[4], moves into its
    // place.
    for (const char* n : {"long", "long", "short", "long", "long"}) h.push_back(m.Spawn(n, {0, 0}));
    m.Update(0.01f);
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m.Items(2), h[4].Get());
    EXPECT_EQ(h[2].Get(), nullptr);
    // An age of 0 would mean that the moved system was skipped, and 0.02 that it was updated
    // twice.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(m.Items(i)->EmitAge, 0.01f) << i;
}

TEST(ParticleManager, StoppedSystemLivesUntilItsLastParticleDies) {
    TXParticleManager m;
    TParticleDefinition d = lasting();
    d.Emission = 100;
    d.LifeMin = d.LifeMax = 0.5f;
    d.PhaseFraction = 0.5f;
    m.AddDefinition(d, "fx");
    TParticleHandle h = m.Spawn("fx", {0, 0});
    // 100 a second for 0.1 seconds gives ten particles.
    m.Update(0.1f);
    ASSERT_EQ(h.Get()->Alive, 10);
    h.Get()->Stop(false);
    // The oldest particle is now at most 0.4 seconds old, below its life of 0.5. The next step
    // takes even the youngest past it.
    m.Update(0.3f);
    ASSERT_TRUE(h);
    EXPECT_EQ(h.Get()->Alive, 10);
    m.Update(0.3f);
    EXPECT_FALSE(h);
    EXPECT_EQ(m.Count(), 0);
    // A dead handle stays dead, also after new spawns reuse the slot.
    m.Spawn("fx", {0, 0});
    EXPECT_EQ(h.Get(), nullptr);
}

TEST(ParticleManager, ZeroDefinitionIsDroppedAtOnce) {
    TXParticleManager m;
    m.AddDefinition(TParticleDefinition{}, "empty");
    TParticleHandle h = m.Spawn("empty", {0, 0});
    // Spawn still succeeds with nothing to emit; the drop comes with the first Update.
    ASSERT_TRUE(h);
    EXPECT_FALSE(h.Get()->Emitting());
    m.Update(0.01f);
    EXPECT_FALSE(h);
    TXParticleSystem s(0);
    EXPECT_FALSE(s.LoadFromBytes({}));  // an empty record loads nothing
}
