# Sourced by the dxrender tests: noise_wav RATE SECONDS writes a 16-bit stereo WAV file of noise
# at that rate to standard output.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
noise_wav() {
  local rate=$1 bytes=$(($1 * $2 * 4))
  printf "RIFF$(le32 $((bytes + 36)))WAVEfmt \x10\x00\x00\x00\x01\x00\x02\x00$(le32 "$rate")$(le32 $((rate * 4)))\x04\x00\x10\x00data$(le32 $bytes)"
  head -c "$bytes" /dev/urandom
}
