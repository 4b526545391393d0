// Runtime functions that SDL's sound code calls from its JavaScript, which the
// linker cannot see: kept in the build through this one entry.
mergeInto(LibraryManager.library, {
  pizza_sound_runtime__deps: ["$dynCall", "$autoResumeAudioContext"],
  pizza_sound_runtime: function () {},
});
