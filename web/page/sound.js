// Sounds: Web Audio, heard from the player's first click or key on. Making the audio context
// can take tens of milliseconds: it is made when the page is idle after the first paint,
// suspended as browsers start it, and only resumed by the first click.

const Sounds = ["Gribo1", "Gribo2", "tada"];

let audio = null;
let audioAllowed = false;
const soundBuffers = new Map();  // name -> AudioBuffer
let playing = null;

export function PrepareSounds() {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return;
  audio = new AudioContextClass();
  for (const name of Sounds)
    fetch("Data/" + name + ".opus")
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .then((bytes) => (bytes ? audio.decodeAudioData(bytes) : null))
      .then((buffer) => { if (buffer) soundBuffers.set(name, buffer); }, () => {});
  if (audioAllowed) audio.resume();
}

export function AllowAudio() {
  audioAllowed = true;
  if (audio && audio.state === "suspended") audio.resume();
}

// "Data/Gribo1.wav" plays Data/Gribo1.opus; a new sound cuts off the one still playing.
export function PlaySound(path) {
  const name = path.replace(/^.*\//, "").replace(/\.wav$/i, "");
  const buffer = soundBuffers.get(name);
  if (!audioAllowed || !audio || !buffer) return;
  if (playing) { try { playing.stop(); } catch (error) { /* already ended */ } }
  playing = audio.createBufferSource();
  playing.buffer = buffer;
  playing.connect(audio.destination);
  playing.start();
}
