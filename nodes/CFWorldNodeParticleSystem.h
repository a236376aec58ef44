// The sprite particle system ("CFWorldNodeParticleSystem", class
// "DefaultParticleSystem"): an effect that emits particles from its node at
// a rate that fades with the camera's distance, moves, spins, grows and ages
// them (or lets the rigid-body world move them) and draws each as a tinted
// quad facing the camera. It lingers: switched off, it stops emitting and
// finishes once its last particle has died.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeEffect.h"

struct _TBSimParticle;
struct _TBSimParticleSystem;
struct _TBPrimVertex;
struct _TBTexture;

constexpr uint32_t FPARTICLESYS_SAMECOLOURS = 0x40000000;  // start colour equals end colour
constexpr uint8_t FPARTICLE_NEW = 0x40;                    // set at birth

struct _TFParticle {
  float position[4];  // world, w 1
  float velocity[4];  // units a second, w 1
  float size;         // from the centre to each corner
  float sizeRate;     // a second
  float rotation;     // drawn as 2π × rotation
  float spin;         // a second
  float life;         // seconds left; 0 or less: the slot is free
  float totalLife;
  int8_t frame;
  int8_t startFrame;
  uint8_t flags;  // FPARTICLE_*
  _TBSimParticle* simParticle;  // what moves it when simulated, or null
};

class CFWorldNodeParticleSystem;
typedef void (*TFParticleCallback)(CFWorldNodeParticleSystem* node, _TFParticle* particle, void* data);

class CFWorldNodeParticleSystem : public CFWorldNodeEffect {
 public:
  CFWorldNodeParticleSystem();
  ~CFWorldNodeParticleSystem() override;
  /// Pass 0: the slots now, or with the sector's package; the last pass starts a node placed enabled.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Pass 0: gives the slots (and the package callback) back.
  void PreShutdown(int pass) override;
  /// Emission, motion, finishing once nothing lives while switching off, then the effect's life cycle.
  void Update() override;
  /// The effect's reset; the emission starts at once and every slot is free.
  void Reset() override;
  /// ±R round the node, R the farthest a particle can get.
  int CalculateBounds() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Normal-mapped drawing: nothing here; derived systems draw theirs.
  virtual void fRenderNormalMapped() {}
  /// The particles drawn without blending.
  virtual void DebugRenderExtended();
  /// maxParticles free slots (none below 0; inert with a log line when memory is short), and the simulated system.
  virtual void AllocateParticles();
  virtual void FreeParticles();

  /// The first free slot, filled as an emission fills it when initialise is non-zero; null when none is free.
  _TFParticle* AddParticle(int initialise);
  /// The package's arrival allocates the slots, its unloading frees them.
  static void ParticleSystemLoadUnloadCallback(EFResourceClientReason reason, CFResourceClient* client,
                                               CFResourceClient* other, void* node);

  /// A derived system's own shape for the quad WriteQuad just wrote for particle `index`; nothing here.
  virtual void ReshapeQuad(int, _TBPrimVertex*, const float*, const float*) {}
  /// A live particle's four vertices (corner order 1 to 4) facing a camera of those axes; advances its frame.
  void WriteQuad(_TFParticle& particle, _TBPrimVertex* vertices, const float* up, const float* right);

  /// The share of its alpha a live particle shows: rising over the fade-in after birth, falling over the fade-out
  /// before death (which wins), else 1.
  float FadeOf(const _TFParticle& particle) const;

  /// The parameters read, or null when the node has no class of this family.
  const TECDefaultParticleSystemParameters* Parameters() const;

  _TBSimParticleSystem* simSystem = nullptr;
  uint32_t particleFlags = 0;
  int particleCount = 0;
  _TFParticle* particles = nullptr;
  float previousEmitterPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float emissionTimer = 0.0f;
  TFParticleCallback bounceCallback = nullptr;
  void* bounceCallbackData = nullptr;
  TFParticleCallback addedCallback = nullptr;
  void* addedCallbackData = nullptr;
  TFParticleCallback removedCallback = nullptr;
  void* removedCallbackData = nullptr;
  _TFResourceClientCallback packageCallback = {};

 private:
  struct Emission;
  void initialise(_TFParticle* particle, const Emission* emission);
  void emit(const TECDefaultParticleSystemParameters& p);
  int move(const TECDefaultParticleSystemParameters& p);
  void createSimulated();
  /// The quads of the live particles into vertices (room for available); the count written.
  int writeQuads(_TBPrimVertex* vertices, int available, const float* up, const float* right);
  void nodePosition(float* out) const;
};

/// Frame f's rectangle {uMin, vMin, uMax, vMax} in a texture of frames (2, 4, 8 or 16; else one) laid out left to
/// right, then top to bottom.
void fParticleAtlasRectangle(int frames, int f, float* r);
CFWorldNode* NodeFactory_CFWorldNodeParticleSystem();
