// The geometry of an elliptic orbit for the figures, in double precision: Kepler's equation,
// the ellipse in its plane and its turn into the equatorial frame of the report (x towards
// the vernal equinox, z towards the north pole).

export const EARTH_RADIUS = 6378.14; // km

const RADIANS = Math.PI / 180;

// The eccentric anomaly E (radians) of the mean anomaly M (radians), by Newton's method on
// E - e sin E = M, for 0 <= e < 1 and M of 0 to 2 pi.
export function eccentricAnomaly(e, M) {
  // From pi the iteration converges for every M of 0 to 2 pi however large e is.
  let E = e < 0.8 ? M : Math.PI;
  for (let step = 0; step < 50; step += 1) {
    const delta = (E - e * Math.sin(E) - M) / (1 - e * Math.cos(E));
    E -= delta;
    if (Math.abs(delta) < 1e-15) break;
  }
  return E;
}

// The rotation from the orbit's plane (x to the perigee) to the equatorial frame, for the
// inclination i, the ascending node Omega and the argument of perigee omega in degrees: its
// first two columns, the directions of the perigee and of the motion there.
function planeAxes(i, Omega, omega) {
  const [ci, si] = [Math.cos(i * RADIANS), Math.sin(i * RADIANS)];
  const [cO, sO] = [Math.cos(Omega * RADIANS), Math.sin(Omega * RADIANS)];
  const [co, so] = [Math.cos(omega * RADIANS), Math.sin(omega * RADIANS)];
  return {
    p: [cO * co - sO * so * ci, sO * co + cO * so * ci, so * si],
    q: [-cO * so - sO * co * ci, -sO * so + cO * co * ci, co * si],
  };
}

// The position (km, equatorial frame) at the eccentric anomaly E of the orbit
// { a, e, i, Omega, omega } (angles in degrees).
export function positionAt(orbit, E) {
  const { p, q } = planeAxes(orbit.i, orbit.Omega, orbit.omega);
  const x = orbit.a * (Math.cos(E) - orbit.e);
  const y = orbit.a * Math.sqrt(1 - orbit.e * orbit.e) * Math.sin(E);
  return [0, 1, 2].map((j) => x * p[j] + y * q[j]);
}

// The position at the orbit's mean anomaly M (degrees).
export function positionAtMeanAnomaly(orbit) {
  return positionAt(orbit, eccentricAnomaly(orbit.e, orbit.M * RADIANS));
}

// `count` points of the whole ellipse, evenly spaced in the eccentric anomaly.
export function ellipse(orbit, count = 144) {
  return Array.from({ length: count }, (_, k) => positionAt(orbit, (2 * Math.PI * k) / count));
}
