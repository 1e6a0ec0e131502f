// SPDX-License-Identifier: MIT
// A WebM file of one video and one audio track from their encoded chunks, as WebCodecs gives
// them: the EBML header, then one Segment of known size holding a SeekHead, Info, Tracks, the
// Clusters and the Cues, so that players can seek. Times are in milliseconds (the default
// TimecodeScale); a Cluster starts at each video key frame, its blocks' times relative to it.
'use strict';

const Webm = (() => {
  const utf8 = new TextEncoder();

  // The size of an element's payload as an EBML variable-length integer, in as few bytes as
  // hold it (all ones stands for an unknown size, so a length never uses it).
  function sizeBytes(size) {
    let length = 1;
    while (size >= 2 ** (7 * length) - 1) {
      ++length;
    }
    const bytes = new Uint8Array(length);
    for (let i = length - 1, rest = size; i >= 0; --i, rest = Math.floor(rest / 256)) {
      bytes[i] = rest % 256;
    }
    bytes[0] |= 0x80 >> (length - 1);
    return bytes;
  }

  // Big-endian, in `length` bytes, or in as few as hold it.
  function unsigned(value, length = 0) {
    const bytes = [];
    for (let rest = value; rest > 0 || bytes.length < Math.max(length, 1); rest = Math.floor(rest / 256)) {
      bytes.unshift(rest % 256);
    }
    return new Uint8Array(bytes);
  }

  function float(value) {
    const bytes = new Uint8Array(8);
    new DataView(bytes.buffer).setFloat64(0, value);
    return bytes;
  }

  function idBytes(id) {
    return unsigned(id);
  }

  // An element: its ID, size and payload, a list of byte arrays that a Blob takes as they are.
  class Element {
    constructor(id, payload) {
      this.parts = [idBytes(id), null, ...payload];
      this.payloadLength = payload.reduce((sum, part) => sum + part.length, 0);
      this.parts[1] = sizeBytes(this.payloadLength);
      this.length = this.parts.reduce((sum, part) => sum + part.length, 0);
    }
  }

  // The payload of a master element: its children's parts in order.
  const children = (...elements) => elements.flatMap((element) => element.parts);
  const master = (id, ...elements) => new Element(id, children(...elements));
  const uint = (id, value, length) => new Element(id, [unsigned(value, length)]);
  const text = (id, value) => new Element(id, [utf8.encode(value)]);
  const binary = (id, bytes) => new Element(id, [bytes]);
  const real = (id, value) => new Element(id, [float(value)]);

  const Id = {
    EBML: 0x1A45DFA3, EBMLVersion: 0x4286, EBMLReadVersion: 0x42F7, EBMLMaxIDLength: 0x42F2,
    EBMLMaxSizeLength: 0x42F3, DocType: 0x4282, DocTypeVersion: 0x4287, DocTypeReadVersion: 0x4285,
    Segment: 0x18538067, SeekHead: 0x114D9B74, Seek: 0x4DBB, SeekID: 0x53AB, SeekPosition: 0x53AC,
    Info: 0x1549A966, TimecodeScale: 0x2AD7B1, Duration: 0x4489, MuxingApp: 0x4D80, WritingApp: 0x5741,
    Tracks: 0x1654AE6B, TrackEntry: 0xAE, TrackNumber: 0xD7, TrackUID: 0x73C5, TrackType: 0x83,
    FlagLacing: 0x9C, DefaultDuration: 0x23E383, CodecID: 0x86, CodecPrivate: 0x63A2,
    CodecDelay: 0x56AA, SeekPreRoll: 0x56BB, Video: 0xE0, PixelWidth: 0xB0, PixelHeight: 0xBA,
    Colour: 0x55B0, MatrixCoefficients: 0x55B1, Range: 0x55B9, TransferCharacteristics: 0x55BA,
    Primaries: 0x55BB, Audio: 0xE1, SamplingFrequency: 0xB5, Channels: 0x9F,
    Cluster: 0x1F43B675, Timecode: 0xE7, SimpleBlock: 0xA3,
    Cues: 0x1C53BB6B, CuePoint: 0xBB, CueTime: 0xB3, CueTrackPositions: 0xB7, CueTrack: 0xF7,
    CueClusterPosition: 0xF1,
  };
  const VideoTrack = 1;
  const AudioTrack = 2;
  // A block's time is a signed 16-bit offset from its Cluster's.
  const LongestCluster = 32767;

  // WebCodecs' names of colour spaces as the numbers of ISO/IEC 23091-4, which WebM takes.
  const ColourNumbers = {
    matrix: { rgb: 0, bt709: 1, bt470bg: 5, smpte170m: 6, 'bt2020-ncl': 9 },
    transfer: { bt709: 1, smpte170m: 6, linear: 8, 'iec61966-2-1': 13, pq: 16, hlg: 18 },
    primaries: { bt709: 1, bt470bg: 5, smpte170m: 6, bt2020: 9, smpte432: 12 },
  };

  // How the encoder turned the frames' RGB into YUV, where it says: without it a player takes
  // BT.601 at broadcast range, which the engines do not all use.
  function colour(space) {
    if (!space) {
      return [];
    }
    const known = (kind, id) => (space[kind] in ColourNumbers[kind] ? [uint(id, ColourNumbers[kind][space[kind]])] : []);
    return [master(Id.Colour, ...known('matrix', Id.MatrixCoefficients),
                   ...(typeof space.fullRange === 'boolean' ? [uint(Id.Range, space.fullRange ? 2 : 1)] : []),
                   ...known('transfer', Id.TransferCharacteristics), ...known('primaries', Id.Primaries))];
  }

  // A SimpleBlock: its track, its time from the Cluster's, key frame or not, its bytes.
  function simpleBlock(block, clusterTime) {
    const header = new Uint8Array(4);
    header[0] = 0x80 | block.track;
    new DataView(header.buffer).setInt16(1, block.time - clusterTime);
    header[3] = block.key ? 0x80 : 0;
    return new Element(Id.SimpleBlock, [header, block.bytes]);
  }

  class Writer {
    // video: { width, height, frameMs, colour (a WebCodecs VideoColorSpace) }; audio: { sampleRate, channels, codecPrivate, delayNs }
    // where codecPrivate is the decoder's setup (Opus's OpusHead).
    constructor(video, audio) {
      this.video = video;
      this.audio = audio;
      this.blocks = [];
    }

    // One encoded frame or packet; time in microseconds, as WebCodecs stamps chunks.
    addVideo(bytes, timeUs, key) {
      this.blocks.push({ track: VideoTrack, time: Math.round(timeUs / 1000), key, bytes });
    }

    addAudio(bytes, timeUs) {
      this.blocks.push({ track: AudioTrack, time: Math.round(timeUs / 1000), key: true, bytes });
    }

    // The file, as long as durationMs says.
    finish(durationMs) {
      const header = master(Id.EBML, uint(Id.EBMLVersion, 1), uint(Id.EBMLReadVersion, 1),
                            uint(Id.EBMLMaxIDLength, 4), uint(Id.EBMLMaxSizeLength, 8),
                            text(Id.DocType, 'webm'), uint(Id.DocTypeVersion, 4),
                            uint(Id.DocTypeReadVersion, 2));
      const info = master(Id.Info, uint(Id.TimecodeScale, 1000000), real(Id.Duration, durationMs),
                          text(Id.MuxingApp, 'tavro'), text(Id.WritingApp, 'tavro'));
      const tracks = this.tracks();
      const clusters = this.clusters();
      // Positions are from the start of the Segment's payload; the SeekHead's are of fixed
      // length, so its own size is known before them.
      const seekHeadOf = (positions) => master(Id.SeekHead, ...positions.map(([id, position]) =>
        master(Id.Seek, binary(Id.SeekID, idBytes(id)), uint(Id.SeekPosition, position, 8))));
      const seekHeadLength = seekHeadOf([[Id.Info, 0], [Id.Tracks, 0], [Id.Cues, 0]]).length;
      const clustersStart = seekHeadLength + info.length + tracks.length;
      let position = clustersStart;
      const cuePoints = [];
      for (const cluster of clusters) {
        if (cluster.key) {
          cuePoints.push(master(Id.CuePoint, uint(Id.CueTime, cluster.time), master(
            Id.CueTrackPositions, uint(Id.CueTrack, VideoTrack), uint(Id.CueClusterPosition, position))));
        }
        position += cluster.element.length;
      }
      const cues = master(Id.Cues, ...cuePoints);
      const seekHead = seekHeadOf([[Id.Info, seekHeadLength], [Id.Tracks, seekHeadLength + info.length],
                                   [Id.Cues, position]]);
      const segment = master(Id.Segment, seekHead, info, tracks,
                             ...clusters.map((cluster) => cluster.element), cues);
      return new Blob([...header.parts, ...segment.parts], { type: 'video/webm' });
    }

    tracks() {
      const { video, audio } = this;
      return master(Id.Tracks,
        master(Id.TrackEntry, uint(Id.TrackNumber, VideoTrack), uint(Id.TrackUID, VideoTrack),
               uint(Id.TrackType, 1), uint(Id.FlagLacing, 0), text(Id.CodecID, 'V_VP8'),
               uint(Id.DefaultDuration, Math.round(video.frameMs * 1e6)),
               master(Id.Video, uint(Id.PixelWidth, video.width), uint(Id.PixelHeight, video.height),
                      ...colour(video.colour))),
        master(Id.TrackEntry, uint(Id.TrackNumber, AudioTrack), uint(Id.TrackUID, AudioTrack),
               uint(Id.TrackType, 2), uint(Id.FlagLacing, 0), text(Id.CodecID, 'A_OPUS'),
               binary(Id.CodecPrivate, audio.codecPrivate), uint(Id.CodecDelay, audio.delayNs),
               uint(Id.SeekPreRoll, 80000000),
               master(Id.Audio, real(Id.SamplingFrequency, audio.sampleRate),
                      uint(Id.Channels, audio.channels))));
    }

    // The blocks in time order, video before audio at the same time, so that a key frame
    // opens its Cluster.
    clusters() {
      const blocks = [...this.blocks].sort((a, b) => a.time - b.time || a.track - b.track);
      const clusters = [];
      let open = null;
      const close = () => {
        if (open) {
          clusters.push({ time: open.time, key: open.key, element: master(
            Id.Cluster, uint(Id.Timecode, open.time), ...open.blocks.map((b) => simpleBlock(b, open.time))) });
        }
      };
      for (const block of blocks) {
        const key = block.track === VideoTrack && block.key;
        if (!open || key || block.time - open.time > LongestCluster) {
          close();
          open = { time: block.time, key, blocks: [] };
        }
        open.blocks.push(block);
      }
      close();
      return clusters;
    }
  }

  return { Writer };
})();
