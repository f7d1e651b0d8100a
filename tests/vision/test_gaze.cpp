// Face detection, the looking decision and the look of a processed frame.
#include <QTest>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "face_video.h"
#include "support/test_registry.h"
#include "vision/frame_look.h"
#include "vision/gaze.h"

using namespace kestrova;

// Lets QTest hold a list of face rectangles as column data.
Q_DECLARE_METATYPE(std::vector<cv::Rect>)

class GazeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void fixture_face_is_found_where_expected();
    void mirrored_picture_moves_the_face();
    void filter_turns_the_frame_dark_grey();
    void overlay_marks_face_and_centre();
};

void GazeTest::decision_data() {
    QTest::addColumn<std::vector<cv::Rect>>("faces");
    QTest::addColumn<int>("frame_width");
    QTest::addColumn<bool>("detected");
    QTest::addColumn<bool>("looking");
    QTest::addColumn<int>("face_x");
    QTest::addColumn<int>("face_y");

    // A square face of the given width, centred at centre_x with its top at y 100, so its centre y
    // is 100 + width/2, e.g. 175 for a width of 150.
    const auto face_at = [](int centre_x, int width) {
        return cv::Rect(centre_x - width / 2, 100, width, width);
    };
    // No rectangles: nothing detected, a position of zero, and no face box.
    QTest::newRow("no face") << std::vector<cv::Rect>{} << 640 << false << false << 0 << 0;
    QTest::newRow("centred, close")
        << std::vector{face_at(320, 150)} << 640 << true << true << 320 << 175;
    // 320 − 150 = 170 px off the middle of a 640-wide frame is too far to count as looking.
    QTest::newRow("170 px off the middle")
        << std::vector{face_at(150, 150)} << 640 << true << false << 150 << 175;
    // This row and the next bracket the limit: 159 px off still counts as looking, 160 px does
    // not.
    QTest::newRow("159 px right of the middle")
        << std::vector{face_at(479, 150)} << 640 << true << true << 479 << 175;
    QTest::newRow("160 px right of the middle")
        << std::vector{face_at(480, 150)} << 640 << true << false << 480 << 175;
    // Centred in a 1280-wide frame but only 150 px wide: the face's size relative to the frame
    // also decides.
    QTest::newRow("too small for a wide frame")
        << std::vector{face_at(640, 150)} << 1280 << true << false << 640 << 175;
    // Integer halves: 10 + 101/2 = 60 and 11 + 101/2 = 61.
    QTest::newRow("centre rounds down")
        << std::vector{cv::Rect(10, 11, 101, 101)} << 640 << true << false << 60 << 61;
    // The larger face decides; the smaller one is ignored wherever it is.
    QTest::newRow("two faces") << std::vector{face_at(320, 110), face_at(100, 200)} << 640 << true
                               << false << 100 << 200;
    // When the faces are the same size, the first rectangle in the list is kept.
    QTest::newRow("equal faces: the first")
        << std::vector{face_at(320, 150), face_at(100, 150)} << 640 << true << true << 320 << 175;
}

void GazeTest::decision() {
    QFETCH(std::vector<cv::Rect>, faces);
    QFETCH(int, frame_width);
    QFETCH(bool, detected);
    QFETCH(bool, looking);
    QFETCH(int, face_x);
    QFETCH(int, face_y);
    // Only the rectangles and the frame width vary; the height stays at 480.
    const GazeDecision decision = decide_gaze(faces, cv::Size(frame_width, 480));
    QCOMPARE(decision.landmarks.detected, detected);
    QCOMPARE(decision.is_looking, looking);
    QCOMPARE(decision.landmarks.face_x, face_x);
    QCOMPARE(decision.landmarks.face_y, face_y);
    // A face box is present exactly when a face was detected.
    QCOMPARE(decision.face.has_value(), detected);
}

void GazeTest::fixture_face_is_found_where_expected() {
    cv::CascadeClassifier* classifier = face_classifier();
    // The expected rectangle below is exact, not checked within a tolerance.
    QVERIFY2(classifier, "the face cascade of opencv-data must be installed");
    const auto faces = detect_faces(*classifier, test::face_picture());
    QCOMPARE(faces.size(), size_t(1));
    // Left edge 219 and width 119 give the right edge 338 and the centre 278 used in the mirror
    // test.
    QCOMPARE(faces.front(), cv::Rect(219, 47, 119, 119));
    // The blank frame must give no detections at all.
    QVERIFY(detect_faces(*classifier, test::blank_frame()).empty());
}

void GazeTest::mirrored_picture_moves_the_face() {
    cv::Mat mirrored;
    cv::flip(test::face_picture(), mirrored, 1);
    // Flip code 1 mirrors the picture left to right, around the vertical axis.
    const auto decision = decide_gaze(detect_faces(*face_classifier(), mirrored), mirrored.size());
    QVERIFY(decision.is_looking);
    // 640 − 338 = 302 is the mirrored left edge: the centre moves from 278 to about 361.
    QVERIFY2(std::abs(decision.landmarks.face_x - 361) <= 3,
             qPrintable(QString::number(decision.landmarks.face_x)));

    // Moved 150 px to the left, the mirrored face sits about 191 px right of the middle.
    cv::Mat moved;
    // The shift is applied before the flip, so the face lands right of the middle.
    cv::flip(test::shifted(test::face_picture(), -150), moved, 1);
    const auto away = decide_gaze(detect_faces(*face_classifier(), moved), moved.size());
    QVERIFY(away.landmarks.detected);
    QVERIFY(!away.is_looking);
}

void GazeTest::filter_turns_the_frame_dark_grey() {
    // Pixels in blue-green-red order and what 0.6 × their grey value gives.
    cv::Mat frame(1, 4, CV_8UC3);
    // White stays at full grey, giving 0.6 × 255 = 153.
    frame.at<cv::Vec3b>(0, 0) = {255, 255, 255};
    frame.at<cv::Vec3b>(0, 1) = {0, 0, 255};  // grey 76 → 45.6
    frame.at<cv::Vec3b>(0, 2) = {0, 0, 0};
    frame.at<cv::Vec3b>(0, 3) = {255, 0, 0};  // grey 29 → 17.4
    // The filter works in place on the given frame.
    apply_obsidian_filter(frame);
    const int expected[] = {153, 46, 0, 17};
    // All three channels are equal, and values round to nearest: 45.6 → 46, 17.4 → 17.
    for (int i = 0; i < 4; ++i) {
        const cv::Vec3b pixel = frame.at<cv::Vec3b>(0, i);
        QCOMPARE(int(pixel[0]), expected[i]);
        QCOMPARE(pixel[0], pixel[1]);
        QCOMPARE(pixel[1], pixel[2]);
    }
}

void GazeTest::overlay_marks_face_and_centre() {
    // The accent colour is used for the dot and the face marks; the dim colour is used for the
    // centre circle.
    const OverlayColors colors{cv::Scalar(10, 200, 30), cv::Scalar(90, 90, 90)};
    const cv::Vec3b accent(10, 200, 30);
    const cv::Vec3b dim(90, 90, 90);

    cv::Mat bare = test::blank_frame();
    draw_tracking_overlay(bare, std::nullopt, colors);
    // Even without a face, the centre dot and a circle of radius 48 px around it are drawn.
    QCOMPARE(bare.at<cv::Vec3b>(240, 320), accent);    // the dot
    QCOMPARE(bare.at<cv::Vec3b>(240, 320 + 48), dim);  // the circle
    // Pixels away from the marks stay black.
    QCOMPARE(bare.at<cv::Vec3b>(100, 100), cv::Vec3b(0, 0, 0));

    cv::Mat marked = test::blank_frame();
    const cv::Rect face(100, 100, 200, 200);
    draw_tracking_overlay(marked, face, colors);
    // Rows 100 and 300 are the top and bottom of the face box.
    QCOMPARE(marked.at<cv::Vec3b>(100, 150), accent);  // top edge of the face box
    QCOMPARE(marked.at<cv::Vec3b>(300, 150), accent);  // bottom edge
    // Eye boxes: top 100 + 50, left boxes at 120 and 210, 70 wide.
    QCOMPARE(marked.at<cv::Vec3b>(150, 130), accent);
    QCOMPARE(marked.at<cv::Vec3b>(150, 250), accent);
    QCOMPARE(marked.at<cv::Vec3b>(170, 150), cv::Vec3b(0, 0, 0));  // inside an eye box
    // Corner mark of the left box runs right from (118, 148).
    QCOMPARE(marked.at<cv::Vec3b>(148, 124), accent);
    // The centre dot is drawn with a face box as well.
    QCOMPARE(marked.at<cv::Vec3b>(240, 320), accent);
}

KESTROVA_TEST(GazeTest);
#include "test_gaze.moc"
